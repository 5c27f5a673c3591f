#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <vector>

#include "shell/ui/panel_window.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {

inline constexpr int kEnterKey = 257;
inline constexpr int kEscapeKey = 256;

// ImGui without a window or a renderer, driven frame by frame with a synthetic mouse and keyboard.
class HeadlessUi {
  public:
    HeadlessUi() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {800, 600};
        io.DeltaTime = 1.0f / 60;
        io.KeyMap[ImGuiKey_Enter] = kEnterKey;
        io.KeyMap[ImGuiKey_Escape] = kEscapeKey;
        load_ui_fonts(*io.Fonts);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessUi() { ImGui::DestroyContext(); }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // One frame with `body` inside a panel covering the display, as the columns area draws.
    void frame(const std::function<void()>& body) {
        ImGui::NewFrame();
        place_next_panel({0, 0}, ImGui::GetIO().DisplaySize);
        ImGui::Begin("##area", nullptr, kPanelWindowFlags | ImGuiWindowFlags_NoScrollWithMouse);
        body();
        ImGui::End();
        ImGui::Render();
    }

    // One frame of `body` alone, for code that opens its own windows.
    void bare_frame(const std::function<void()>& body) {
        ImGui::NewFrame();
        body();
        ImGui::Render();
    }

    void click(float x, float y, const std::function<void()>& body) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {x, y};
        frame(body);
        io.MouseDown[0] = true;
        frame(body);
        io.MouseDown[0] = false;
        frame(body);
        frame(body);  // a popup opened by the click shows up
    }

    void type(const char* text, const std::function<void()>& body) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame(body);
    }

    void enter(const std::function<void()>& body) { press(kEnterKey, body); }
    void escape(const std::function<void()>& body) { press(kEscapeKey, body); }

    void press(int key, const std::function<void()>& body) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[key] = true;
        frame(body);
        io.KeysDown[key] = false;
        frame(body);
    }

    static bool popup_open() { return !GImGui->OpenPopupStack.empty(); }

    // The x of a point on the item `id` along the line y, found by moving the mouse across it.
    std::optional<float> find_on_line(ImGuiID id, float y, const std::function<void()>& body) {
        for (float x = 1; x < 800; x += 2) {
            ImGui::GetIO().MousePos = {x, y};
            frame(body);
            if (GImGui->HoveredId == id) return x;
        }
        return std::nullopt;
    }

    // The same down the column x.
    std::optional<float> find_on_column(ImGuiID id, float x, const std::function<void()>& body) {
        for (float y = 1; y < 600; y += 2) {
            ImGui::GetIO().MousePos = {x, y};
            frame(body);
            if (GImGui->HoveredId == id) return y;
        }
        return std::nullopt;
    }

    // A point on every item of the open popup, top to bottom.
    std::vector<ImVec2> popup_items(const std::function<void()>& body) {
        if (GImGui->OpenPopupStack.empty() || GImGui->OpenPopupStack.back().Window == nullptr) return {};
        return items_in(GImGui->OpenPopupStack.back().Window, body);
    }

    // A point on every item of the window, top to bottom.
    std::vector<ImVec2> items_in(const ImGuiWindow* window, const std::function<void()>& body) {
        std::vector<ImVec2> out;
        if (window == nullptr) return out;
        // Near the left edge, where every line of these menus has its first item.
        const float x = window->Pos.x + window->WindowPadding.x + 4;
        ImGuiID last = 0;
        for (float y = window->Pos.y + 1; y < window->Pos.y + window->Size.y; y += 1) {
            ImGui::GetIO().MousePos = {x, y};
            frame(body);
            const ImGuiID id = GImGui->HoveredId;
            if (id != 0 && id != last) out.push_back({x, y + 3});
            last = id;
        }
        return out;
    }

    ImGuiID panel_id(const char* label) {
        ImGuiID id = 0;
        frame([&] { id = ImGui::GetID(label); });
        return id;
    }

    // The id of an item of column `index` as ImGui hashes it inside the panel, under `scope`.
    ImGuiID item_id(const char* scope, std::size_t index, const char* label) {
        ImGuiID id = 0;
        frame([&] {
            ImGui::PushID(scope);
            ImGui::PushID(static_cast<int>(index));
            id = ImGui::GetID(label);
            ImGui::PopID();
            ImGui::PopID();
        });
        return id;
    }

    // The same for an item inside the child area `child` opened in that scope.
    ImGuiID child_item_id(const char* scope, std::size_t index, const char* child, const char* label) {
        ImGuiID id = 0;
        frame([&] {
            ImGui::PushID(scope);
            ImGui::PushID(static_cast<int>(index));
            ImGui::BeginChild(child, {1, 1});
            id = ImGui::GetID(label);
            ImGui::EndChild();
            ImGui::PopID();
            ImGui::PopID();
        });
        return id;
    }
};

}  // namespace dudovevo
