/*
 * Starts a private X server and the terminal on it, then turns input and waiting into steps a test
 * can call one after another. The constructor needs its order: the server gives the display
 * number, the terminal needs that display, and xdotool needs the terminal's window id. Afterwards
 * the waiting rests on screenshot(), which signals the terminal and waits for a new picture file;
 * settle() takes two, and the input methods settle after each event they send. Free functions
 * around the class prepare the files the terminal starts with and keep or remove the test folder.
 */
#include "window/window_session.hpp"

#include <poll.h>
#include <signal.h>
#include <stb_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/file_io.hpp"
#include "core/platform/process.hpp"

namespace dudovevo {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Counted once for the display number and again for the window, so a failing start can take about
// 60 s.
constexpr auto kStartTimeout = 30s;
constexpr auto kFrameTimeout = 20s;

std::runtime_error failure(const std::string& what) { return std::runtime_error("window session: " + what); }

// Reads the display number Xvfb writes to its -displayfd pipe once it accepts connections.
std::string read_display_number(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Waiting in slices of 100 ms lets the loop check its deadline even when Xvfb writes
        // nothing.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        // End of file means that Xvfb has gone. Digits without the closing newline are not
        // returned, as the number could be cut short.
        if (n <= 0) break;
        if (c == '\n') return number;
        number += c;
    }
    throw failure("Xvfb gave no display number (is the xvfb package installed?)");
}

}  // namespace

fs::path make_window_test_folder() {
    std::string pattern = (fs::temp_directory_path() / "dudovevo-window-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in the string's own buffer, so
    // `pattern` holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return fs::path(pattern);
}

void keep_screenshot(const fs::path& folder, const std::string& name, const std::string& kept_name) {
    // Copy errors are dropped: a missing picture must not fail a test that otherwise passes.
    std::error_code ec;
    fs::copy_file(folder / "screenshot.png", folder / name, fs::copy_options::overwrite_existing, ec);
    if (const char* keep = std::getenv("DUDOVEVO_KEEP_PICTURES")) {
        fs::copy_file(folder / "screenshot.png", fs::path(keep) / (kept_name.empty() ? name : kept_name),
                      fs::copy_options::overwrite_existing, ec);
    }
}

void finish_window_test_folder(const fs::path& folder, bool failed) {
    if (failed) {
        std::cerr << "window test files kept in " << folder << "\n";
    } else {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

bool shows_own_buy(const Picture& p) {
    // Searches only the rectangle from (560, 68) to (779, 871). The match is exact and one pixel
    // is enough, so a change of the buy colour or of the column's place has to be followed here.
    for (int y = 68; y < 872; ++y) {
        for (int x = 560; x < 780; ++x) {
            if (p.at(x, y) == (Rgb{89, 189, 185})) return true;
        }
    }
    return false;
}

Rgb Picture::at(int x, int y) const {
    // Three bytes per pixel, row after row: in a picture 1100 wide, (5, 2) starts at (2 * 1100 +
    // 5) * 3 = 6615. There is no range check, so x and y must lie inside the picture.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

WindowSession::WindowSession(fs::path folder, std::vector<std::string> args)
    : WindowSession(std::move(folder), std::move(args), DUDOVEVO_BINARY, {}) {}

WindowSession::WindowSession(fs::path folder, std::vector<std::string> args, fs::path binary,
                             std::vector<std::pair<std::string, std::string>> env)
    : folder_(std::move(folder)) {
    fs::create_directories(folder_ / "home");

    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    ChildProcess::Options x;
    // -displayfd picks a free display number, so parallel tests never meet on one server.
    x.argv = {"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
              "tcp",  "-noreset"};
    x.output = folder_ / "xvfb.log";
    x.pass_fd = pipe_fds[1];
    // This process closes its copy of the write end right after the start; while it stayed open,
    // the reader would get no end of file if Xvfb died.
    xvfb_ = std::make_unique<ChildProcess>(x);
    ::close(pipe_fds[1]);
    try {
        display_ = ":" + read_display_number(pipe_fds[0]);
    } catch (...) {
        ::close(pipe_fds[0]);
        // xvfb_ is already a member here, so it is destroyed as the exception leaves the
        // constructor; only the pipe end needs closing by hand.
        throw;
    }
    ::close(pipe_fds[0]);
    // xdotool runs as a child of this process and finds the server through it.
    ::setenv("DISPLAY", display_.c_str(), 1);

    const char* server_url = std::getenv("DUDOVEVO_SERVER_URL");
    ChildProcess::Options t;
    t.argv = {binary.string()};
    t.argv.insert(t.argv.end(), args.begin(), args.end());
    t.env = {{"HOME", (folder_ / "home").string()},
             {"XDG_DATA_HOME", (folder_ / "home" / ".local" / "share").string()},
             {"DISPLAY", display_},
             {"DUDOVEVO_SCREENSHOT", (folder_ / "screenshot.png").string()},
             // No base at all unless the test set one: the release check never leaves the machine.
             {"DUDOVEVO_SERVER_URL", server_url != nullptr ? server_url : "/"}};
    t.env.insert(t.env.end(), env.begin(), env.end());
    t.output = folder_ / "terminal.log";
    terminal_ = std::make_unique<ChildProcess>(t);

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (window_id_.empty()) {
        // Checked on every round, so a crash at start is reported at once with the terminal's
        // output instead of after the timeout.
        if (!terminal_->running()) throw failure("the terminal ended at start:\n" + output());
        if (std::chrono::steady_clock::now() > deadline) throw failure("no window appeared:\n" + output());
        // The anchors accept only a window with exactly this title.
        auto found = run_process({"xdotool", "search", "--onlyvisible", "--name", "^Kestrix Dudovevo$"});
        if (found && found->exit_code == 0 && !found->out.empty()) {
            // xdotool prints one id per line; the first is taken, so "123\n456\n" gives "123".
            window_id_ = found->out.substr(0, found->out.find('\n'));
        } else {
            std::this_thread::sleep_for(50ms);
        }
    }
    // The first frames lay the window out; input before them would meet no widgets.
    settle();
}

WindowSession::~WindowSession() {
    // The terminal goes first, while its display still exists; without the server it would end on
    // a lost connection instead.
    terminal_.reset();
    xvfb_.reset();
}

fs::path window_data_folder(const fs::path& folder) {
    return folder / "home" / ".local" / "share" / "Kestrix Dudovevo";
}

std::string test_connection_json(const TestConnection& c) {
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    // The strings go in without escaping, so they must hold no quotes or backslashes.
    return std::string(R"({"autoconnect":true,"color":[61,186,128],"exchange":")") + c.exchange +
           R"(","id":)" + c.id + R"(,"name":")" + c.name + R"(","proxy_on":false,"save_keys":)" +
           flag(c.save_keys) + R"(,"view_only":)" + flag(c.view_only) + "}";
}

bool write_test_connection(const fs::path& folder, const std::string& endpoints_json,
                           const TestConnection& c) {
    const fs::path data = window_data_folder(folder);
    std::error_code ec;
    fs::create_directories(data, ec);
    // A folder that could not be made shows up here as a failed write. The second file is not
    // tried when the first one fails.
    return write_file_atomic(data / "endpoints.json", endpoints_json) &&
           write_file_atomic(data / "connections.json", "[" + test_connection_json(c) + "]");
}

fs::path WindowSession::data_folder() const { return window_data_folder(folder_); }

std::string WindowSession::output() const { return read_file(folder_ / "terminal.log").value_or(""); }

bool WindowSession::terminal_running() { return terminal_->running(); }

Picture WindowSession::screenshot() {
    const fs::path file = folder_ / "screenshot.png";
    std::error_code ec;
    // With the old picture gone, a file at this path proves that the terminal has answered this
    // signal; otherwise the wait below would end at once on the previous picture.
    fs::remove(file, ec);
    terminal_->signal(SIGUSR1);
    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    while (!fs::exists(file)) {
        if (!terminal_->running()) throw failure("the terminal ended:\n" + output());
        if (std::chrono::steady_clock::now() > deadline) throw failure("no screenshot came");
        std::this_thread::sleep_for(5ms);
    }
    Picture p;
    int channels = 0;
    // The last argument asks for three channels whatever the file holds, which is why the copy
    // below counts three bytes per pixel; `channels` only receives the file's own number.
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    if (data == nullptr) throw failure(std::string("unreadable screenshot: ") + stbi_failure_reason());
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    stbi_image_free(data);
    return p;
}

std::string WindowSession::columns_state() const {
    return read_file(folder_ / "screenshot.png.columns.json").value_or("");
}

std::string WindowSession::status_lines() const {
    return read_file(folder_ / "screenshot.png.status.json").value_or("");
}

void WindowSession::settle() {
    // A picture is taken at the end of a frame, so the second one ends a frame that began after the
    // first had been written, and that frame had read every input event sent before this call.
    screenshot();
    screenshot();
}

void WindowSession::settle_for(std::chrono::milliseconds spell) {
    // The time is checked between settles, so the call can run over by one settle; a spell of zero
    // draws no frames.
    const auto until = std::chrono::steady_clock::now() + spell;
    while (std::chrono::steady_clock::now() < until) settle();
}

bool WindowSession::settle_until(const std::function<bool()>& ok, std::chrono::milliseconds within) {
    // A condition that already holds costs no frames.
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!ok() && std::chrono::steady_clock::now() < deadline) settle();
    // Asked again because the last settle may have made it true after the deadline. Even a
    // condition that holds at first is called twice, so `ok` must bear repeated calls.
    return ok();
}

std::string WindowSession::log() const { return read_file(data_folder() / "dudovevo.log").value_or(""); }

void WindowSession::xdotool(std::vector<std::string> args) {
    // Callers leave out the program name; once it is in front, args.at(1) in the error text is the
    // xdotool command.
    args.insert(args.begin(), "xdotool");
    auto ran = run_process(args);
    if (!ran || ran->exit_code != 0) {
        throw failure("xdotool " + args.at(1) + " failed: " + (ran ? ran->err : ran.error().text));
    }
}

// The pointer first rests on the widget for a frame (tabs ignore a press on the frame the pointer
// arrives), then the button goes down and up in frames of their own: a press and release inside one
// frame would never be seen as a press.
void WindowSession::move(int x, int y) {
    xdotool({"mousemove", "--window", window_id_, std::to_string(x), std::to_string(y)});
    settle();
}

void WindowSession::click(int x, int y, int button) {
    xdotool({"mousemove", "--window", window_id_, std::to_string(x), std::to_string(y)});
    settle();
    // Carries no position: the button goes down wherever the pointer was left by the move above.
    xdotool({"mousedown", std::to_string(button)});
    settle();
    xdotool({"mouseup", std::to_string(button)});
    settle();
}

void WindowSession::wheel(int x, int y, int notches) {
    xdotool({"mousemove", "--window", window_id_, std::to_string(x), std::to_string(y)});
    settle();
    // X reports wheel notches as presses of buttons 4 (up) and 5 (down).
    const std::string button = notches > 0 ? "4" : "5";
    // Three notches down, -3, press button 5 three times; 0 only moves the pointer.
    for (int i = 0; i < std::abs(notches); ++i) {
        xdotool({"click", button});
        settle();
    }
}

void WindowSession::drag(int x0, int y0, int x1, int y1) {
    xdotool({"mousemove", "--window", window_id_, std::to_string(x0), std::to_string(y0)});
    settle();
    xdotool({"mousedown", "1"});
    settle();
    // Steps between the ends let the terminal see the pointer travel with the button held, not
    // just jump.
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end: from 100 to 110
        // the stops are 102, 105, 107 and 110.
        const int x = x0 + (x1 - x0) * i / kSteps;
        const int y = y0 + (y1 - y0) * i / kSteps;
        xdotool({"mousemove", "--window", window_id_, std::to_string(x), std::to_string(y)});
        settle();
    }
    xdotool({"mouseup", "1"});
    settle();
}

void WindowSession::type(const std::string& text) {
    // The "--" ends the options, so text that begins with a dash is typed and not read as one.
    xdotool({"type", "--delay", "10", "--", text});
    settle();
}

void WindowSession::key(const std::string& name) {
    xdotool({"keydown", name});
    settle();
    // The same name is used for both halves, so a chord such as "ctrl+a" is released whole.
    xdotool({"keyup", name});
    settle();
}

}  // namespace dudovevo
