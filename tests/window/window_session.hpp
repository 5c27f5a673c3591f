#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "window/child_process.hpp"

namespace dudovevo {

// A place in the window, in window coordinates.
struct Point {
    int x;
    int y;
};

using Rgb = std::array<std::uint8_t, 3>;

// A fresh folder for one window test under the system's temporary folder.
std::filesystem::path make_window_test_folder();

// The terminal's data folder under the throw-away home of the window test folder `folder`.
std::filesystem::path window_data_folder(const std::filesystem::path& folder);

// One connection of the terminal's connections file, switched on and without a proxy.
struct TestConnection {
    std::string exchange;
    std::string id;
    std::string name;
    bool save_keys = true;
    bool view_only = false;
};

// The connection as the terminal saves it: one JSON object.
std::string test_connection_json(const TestConnection& c);

// Writes `endpoints_json` and `c` as the only connection into the terminal's data folder of the window
// test folder `folder`, made if missing; whether both files were written.
bool write_test_connection(const std::filesystem::path& folder, const std::string& endpoints_json,
                           const TestConnection& c);

// After the test: a failed run keeps its folder (pictures, the terminal's output, its data folder) to
// look at and says where it is; a passed one is removed.
void finish_window_test_folder(const std::filesystem::path& folder, bool failed);

// A copy of the folder's last screenshot as `name` beside it, and as `kept_name` (`name` when empty) in
// the folder DUDOVEVO_KEEP_PICTURES names, to look at after a passing run.
void keep_screenshot(const std::filesystem::path& folder, const std::string& name,
                     const std::string& kept_name = {});

// A screenshot as 8-bit RGB rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Rgb at(int x, int y) const;
};

// The own-order box of the first column, in the colour of a resting buy.
bool shows_own_buy(const Picture& p);

// One run of the real terminal binary on a private X server (Xvfb, Mesa's software OpenGL) with a
// throw-away home folder, driven with xdotool. Every input step waits until the terminal has drawn
// frames after it (a screenshot it writes is the proof), so the steps never race the frame loop and
// never sleep longer than the frames take.
class WindowSession {
  public:
    // `folder` is an empty folder of the test; the home folder and the terminal's output go there.
    // `args` follow the program name on the terminal's command line.
    explicit WindowSession(std::filesystem::path folder, std::vector<std::string> args = {});
    // The same with another copy of the terminal binary and more environment variables for it.
    WindowSession(std::filesystem::path folder, std::vector<std::string> args, std::filesystem::path binary,
                  std::vector<std::pair<std::string, std::string>> env);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // The terminal's data folder under the throw-away home.
    std::filesystem::path data_folder() const;
    // What the terminal wrote to standard output and error so far.
    std::string output() const;
    bool terminal_running();

    // Asks the terminal for a picture of its window and waits until it is written.
    Picture screenshot();
    // The columns' state the terminal wrote with the last screenshot (a JSON array).
    std::string columns_state() const;
    // The line under each connection's settings row, with the last screenshot (a JSON object by id).
    std::string status_lines() const;
    // Waits until the terminal has finished two more frames.
    void settle();
    // Frames for a while, so that what the terminal got meanwhile is done.
    void settle_for(std::chrono::milliseconds spell);
    // Frames until `ok` holds or `within` has passed; whether it holds.
    bool settle_until(const std::function<bool()>& ok,
                      std::chrono::milliseconds within = std::chrono::seconds(10));
    // The terminal's log in its data folder, as written so far.
    std::string log() const;

    // Pointer moves to (x, y) in window coordinates and stays there.
    void move(int x, int y);
    // Pointer moves to (x, y) in window coordinates, then the button (1 left, 3 right) goes down and up.
    void click(int x, int y, int button = 1);
    void click(Point p, int button = 1) { click(p.x, p.y, button); }
    // Wheel notches over (x, y): positive up, negative down; one frame each.
    void wheel(int x, int y, int notches);
    // Left button down at (x0, y0), moved to (x1, y1) over a few frames, released there.
    void drag(int x0, int y0, int x1, int y1);
    // Types ASCII text into whatever has the keyboard focus.
    void type(const std::string& text);
    // Presses and releases one key or chord, by X names ("Return", "ctrl+a"). The key stays down for two
    // frames, which on a slow run can be long enough for ImGui to repeat it: only for keys whose repeat
    // does no harm.
    void key(const std::string& name);

  private:
    void xdotool(std::vector<std::string> args);

    std::filesystem::path folder_;
    std::string display_;
    std::unique_ptr<ChildProcess> xvfb_;
    std::unique_ptr<ChildProcess> terminal_;
    std::string window_id_;
};

}  // namespace dudovevo
