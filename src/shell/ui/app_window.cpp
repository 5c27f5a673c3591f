#include "shell/ui/app_window.hpp"

#define GL_SILENCE_DEPRECATION
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image.h>

#include <atomic>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "core/file_io.hpp"
#include "core/json.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/server_chats.hpp"
#include "shell/ui/columns_area.hpp"
#include "shell/ui/embedded_assets.hpp"
#include "shell/ui/key_recorder.hpp"
#include "shell/ui/screenshot.hpp"
#include "shell/ui/ui_fonts.hpp"
#include "shell/ui/update_frame.hpp"
#include "shell/update_actions.hpp"

namespace dudovevo {
namespace {

std::string glfw_error_text(std::string_view what) {
    const char* description = nullptr;
    glfwGetError(&description);
    return std::string(what) + (description != nullptr ? std::string(": ") + description : std::string());
}

// Tears down whatever of the window system was set up, in reverse order, on every way out.
struct WindowSystem {
    bool glfw = false;
    GLFWwindow* window = nullptr;
    bool imgui = false;
    bool glfw_backend = false;
    bool gl_backend = false;

    WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    ~WindowSystem() {
        if (gl_backend) ImGui_ImplOpenGL3_Shutdown();
        if (glfw_backend) ImGui_ImplGlfw_Shutdown();
        if (imgui) ImGui::DestroyContext();
        if (window != nullptr) glfwDestroyWindow(window);
        if (glfw) glfwTerminate();
    }
};

void set_window_icon(GLFWwindow* window) {
    const auto png = embedded_icon_png();
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        std::fprintf(stderr, "window icon: %s\n", stbi_failure_reason());
        return;
    }
    const GLFWimage image{width, height, pixels};
    glfwSetWindowIcon(window, 1, &image);
    stbi_image_free(pixels);
}

// Whole-window tests set DUDOVEVO_SCREENSHOT to a file and send SIGUSR1 when they want a picture of what
// the window shows, with the columns' state in "<file>.columns.json" and the line under each
// connection's settings row in "<file>.status.json", the account tab's state in "<file>.account.json"
// and the community panel's in "<file>.community.json"; nothing of this is set up otherwise.
std::atomic<bool> screenshot_wanted{false};

void on_screenshot_signal(int) { screenshot_wanted.store(true); }

// What the account tab shows: whether signed in, the status line and whether the password field is
// empty (never its text).
std::string account_state_json(const DudovevoApp& app) {
    const AccountSnapshot account = app.account_state->copy();
    boost::json::object out;
    out["signed_in"] = account.profile.has_value();
    out["status"] = account.status;
    out["password_empty"] = app.account_password.empty();
    return write_json_sorted(out);
}

// The community panel: the selected room, its messages as listed, the text box and the error line.
std::string community_state_json(const DudovevoApp& app) {
    boost::json::object out;
    boost::json::array messages;
    std::lock_guard lock(app.community->mutex);
    const CommunityState& s = *app.community;
    for (const CommunityMessage& m : s.messages) {
        messages.push_back(boost::json::object{{"id", m.id}, {"nick", m.nick}, {"text", m.text}});
    }
    out["room"] = s.room;
    out["messages"] = std::move(messages);
    out["input"] = s.input;
    out["error"] = s.error;
    out["visible"] = s.visible;
    return write_json_sorted(out);
}

// {"<connection id>": "<line>"} for every connection that has a line to show.
std::string connection_status_json(const DudovevoApp& app) {
    boost::json::object lines;
    for (const ConnectionProfile& c : app.connections) {
        if (auto line = app.trading.status->get(c.id)) lines[std::to_string(c.id)] = *line;
    }
    return write_json_sorted(lines);
}

void write_state_file(const std::string& file, const std::string& text) {
    if (auto written = write_file_atomic(file, text); !written)
        std::fprintf(stderr, "screenshot: %s\n", written.error().text.c_str());
}

std::optional<std::filesystem::path> screenshot_file() {
    const char* path = std::getenv("DUDOVEVO_SCREENSHOT");
    if (path == nullptr || *path == '\0') return std::nullopt;
    std::signal(SIGUSR1, on_screenshot_signal);
    return std::filesystem::path(path);
}

}  // namespace

Result<void> run_app_window(DudovevoApp& app) {
    // Before the window exists: a test that sees the window may ask for a picture at once.
    const auto screenshot = screenshot_file();
    WindowSystem ws;
    if (glfwInit() != GLFW_TRUE) return Error{glfw_error_text("cannot start the window system")};
    ws.glfw = true;

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);  // macOS gives a core context only this way
    ws.window = glfwCreateWindow(kWindowWidth, kWindowHeight, "Kestrix Dudovevo", nullptr, nullptr);
    if (ws.window == nullptr) return Error{glfw_error_text("cannot open the window")};
    set_window_icon(ws.window);
    glfwMakeContextCurrent(ws.window);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ws.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    // The window keeps its layout in code and writes nothing at exit.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    load_ui_fonts(*io.Fonts);

    KeyRecorder keys;
    keys.install(ws.window);
    if (!ImGui_ImplGlfw_InitForOpenGL(ws.window, true)) return Error{"cannot attach the GUI to the window"};
    ws.glfw_backend = true;
    if (!ImGui_ImplOpenGL3_Init("#version 150")) return Error{"cannot start the OpenGL renderer"};
    ws.gl_backend = true;

    // The release check runs for as long as the window does, its first round at once.
    start_update_check_loop(app);
    // The chats likewise: their identity and states, then both poll loops.
    start_server_chats(app);

    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration<double>(kFramePeriodSeconds);
    auto frame_started = Clock::now();
    while (glfwWindowShouldClose(ws.window) == GLFW_FALSE) {
        // Input wakes the loop at once; without any, the next frame comes when the period is over.
        const auto left = period - (Clock::now() - frame_started);
        if (left.count() > 0) {
            glfwWaitEventsTimeout(std::chrono::duration<double>(left).count());
        } else {
            glfwPollEvents();
        }
        frame_started = Clock::now();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        update_frame(app, keys.take_frame());
        if (app.close_requested) glfwSetWindowShouldClose(ws.window, GLFW_TRUE);
        ImGui::Render();

        int width = 0, height = 0;
        glfwGetFramebufferSize(ws.window, &width, &height);
        glViewport(0, 0, width, height);
        const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        glClearColor(bg.x, bg.y, bg.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (screenshot && screenshot_wanted.exchange(false)) {
            // The state first: a test takes the picture's arrival as the sign that both are there.
            write_state_file(screenshot->string() + ".columns.json",
                             columns_state_json(app, ImGui::GetIO().DisplaySize.x));
            write_state_file(screenshot->string() + ".status.json", connection_status_json(app));
            write_state_file(screenshot->string() + ".account.json", account_state_json(app));
            write_state_file(screenshot->string() + ".community.json", community_state_json(app));
            if (auto saved = save_framebuffer_png(*screenshot, width, height); !saved) {
                std::fprintf(stderr, "screenshot: %s\n", saved.error().text.c_str());
            }
        }
        glfwSwapBuffers(ws.window);
    }
    return {};
}

}  // namespace dudovevo
