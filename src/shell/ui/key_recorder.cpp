#include "shell/ui/key_recorder.hpp"

#define GL_SILENCE_DEPRECATION
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>
#include <utility>

#include "ladder/hotkey_key_names.hpp"

namespace dudovevo {

void KeyRecorder::install(GLFWwindow* window) {
    window_ = window;
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, &KeyRecorder::on_key);
}

void KeyRecorder::on_key(GLFWwindow* window, int key, int /*scancode*/, int action, int mods) {
    auto* self = static_cast<KeyRecorder*>(glfwGetWindowUserPointer(window));
    if (self == nullptr) return;
    // The clipboard is read in take_frame, outside the window system's event processing.
    if (auto event = glfw_key_input(key, action, mods, [] { return std::string(); }))
        self->events_.push_back(std::move(*event));
}

FrameInput KeyRecorder::take_frame() {
    const ImGuiIO& io = ImGui::GetIO();
    FrameInput input;
    input.modifiers = key_modifiers(io.KeyAlt, io.KeyCtrl, io.KeyShift, io.KeySuper);
    input.text_focus = io.WantTextInput;
    input.events = std::exchange(events_, {});
    for (InputEvent& e : input.events) {
        if (e.kind != InputEvent::Kind::Paste) continue;
        const char* text = glfwGetClipboardString(window_);
        e.text = text != nullptr ? text : "";
    }
    return input;
}

}  // namespace dudovevo
