#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ladder/frame_input.hpp"

namespace dudovevo {

struct DudovevoApp;

// Where copy_ticker puts the symbol: the window's clipboard, or a recorder in tests.
using CopyToClipboard = std::function<void(const std::string&)>;

// The frame's keyboard turned into hotkey actions and run, on the main thread before anything is drawn:
// a running capture takes the key (and saves hotkeys.json) and nothing runs; otherwise the actions
// bound to the frame's keys run in order against the columns, the order and position lists and the
// windows. A refusal is one log line.
void dispatch_hotkeys(DudovevoApp& app, const FrameInput& input, const CopyToClipboard& copy_text);

// One action by id; unknown ids do nothing.
void run_hotkey_action(DudovevoApp& app, std::string_view id, const CopyToClipboard& copy_text);

// Writes hotkeys.json; a failure is logged, the bindings stay as they are in memory.
void save_hotkey_bindings(DudovevoApp& app);

}  // namespace dudovevo
