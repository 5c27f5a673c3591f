#pragma once

#include <vector>

#include "ladder/frame_input.hpp"

struct GLFWwindow;

namespace dudovevo {

// Dear ImGui 1.86 keeps no queue of key events, so the window's key callback records them here, in
// arrival order, for the hotkeys of the next frame.
class KeyRecorder {
  public:
    // Before ImGui_ImplGlfw_InitForOpenGL(…, true): the backend then chains its own callback to this one.
    void install(GLFWwindow* window);

    // After ImGui's NewFrame: the events since the last call (a paste with the clipboard's text), the
    // modifiers held now and whether a text field has the keyboard.
    FrameInput take_frame();

  private:
    static void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);

    GLFWwindow* window_ = nullptr;
    std::vector<InputEvent> events_;
};

}  // namespace dudovevo
