#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/dudovevo_app.hpp"
#include "shell/proxy_edits.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {
namespace {

constexpr float kFieldWidth = 300.0f;

ImVec4 vec(Rgba c) { return ImGui::ColorConvertU32ToFloat4(im_colour(c)); }

// The fields of a proxy, for the add form and for a listed proxy's editor alike.
void proxy_form(ProxyDraft& draft, std::string& error, const FramePalette& palette) {
    settings_row("Строка прокси", palette, "например socks5://user:pass@host:1080 или host:port:user:pass");
    ImGui::SetNextItemWidth(kFieldWidth);
    const bool entered = ImGui::InputTextWithHint("##paste", "вставь строку и нажми Enter", &draft.paste_text,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine(0.0f, 8.0f);
    if ((ImGui::Button("Разобрать") || entered) && !draft.paste_text.empty()) {
        error = paste_proxy_text(draft) ? std::string() : std::string("не похоже на строку прокси");
    }

    settings_row("Название", palette);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputTextWithHint("##name", "необязательно", &draft.name);
    settings_row("Тип", palette);
    if (ImGui::RadioButton("SOCKS5", draft.kind == ProxyKind::Socks5)) draft.kind = ProxyKind::Socks5;
    ImGui::SameLine(0.0f, 12.0f);
    if (ImGui::RadioButton("HTTP", draft.kind == ProxyKind::Http)) draft.kind = ProxyKind::Http;
    settings_row("Адрес", palette);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputTextWithHint("##host", "хост или IP", &draft.host);
    settings_row("Порт", palette);
    ImGui::SetNextItemWidth(100.0f);
    ImGui::InputText("##port", &draft.port, ImGuiInputTextFlags_CharsDecimal);
    settings_row("Пользователь", palette);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputTextWithHint("##user", "пусто — без входа", &draft.user);
    settings_row("Пароль", palette);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputText("##password", &draft.password, ImGuiInputTextFlags_Password);
    hint_text("пароль хранится только в хранилище секретов системы, не в proxies.json", palette);
}

void show_error(const std::string& error, const FramePalette& palette) {
    if (error.empty()) return;
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::TextColored(vec(palette.sells), "%s", error.c_str());
}

// One line of the list plus its check result; true when the user confirmed its deletion.
bool proxy_row(DudovevoApp& app, const ProxyRecord& p, const FramePalette& palette) {
    const float x = ImGui::GetCursorPosX();

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(proxy_label(p).c_str());
    ImGui::SameLine(x + 260.0f);
    ImGui::TextColored(vec(palette.dimmed_text), "%s%s", p.kind == ProxyKind::Socks5 ? "SOCKS5" : "HTTP",
                       p.user.empty() ? "" : " · с входом");

    const ProxyCheckView check = proxy_check_view(app.proxy_check_results->find(p.id));
    ImGui::SameLine(x + 420.0f);
    ImGui::BeginDisabled(check.disabled);
    if (ImGui::Button((check.button + "###check").c_str(), {110.0f, 0.0f})) start_proxy_check(app, p.id);
    ImGui::EndDisabled();

    ImGui::SameLine(0.0f, 8.0f);
    const bool editing = app.editing_proxy == p.id;
    if (ImGui::Button(editing ? "Свернуть" : "Изменить", {100.0f, 0.0f})) {
        app.proxy_error.clear();
        if (editing) {
            app.editing_proxy.reset();
        } else {
            app.editing_proxy = p.id;
            app.proxy_edit = proxy_draft(p);
        }
    }
    ImGui::SameLine(0.0f, 8.0f);
    const bool confirmed = delete_button_with_confirm(palette);

    if (!check.text.empty()) {
        ImGui::TextColored(vec(check.works ? palette.profit : palette.loss), "%s", check.text.c_str());
    }
    return confirmed;
}

void proxy_list(DudovevoApp& app, const FramePalette& palette) {
    if (app.proxies.empty()) hint_text("прокси нет — добавь первый ниже", palette);
    // A copy: the rows change the list while it is drawn.
    const std::vector<ProxyRecord> listed = app.proxies;
    std::optional<std::uint32_t> to_delete;
    for (const ProxyRecord& p : listed) {
        ImGui::PushID(static_cast<int>(p.id));
        if (proxy_row(app, p, palette)) to_delete = p.id;
        if (app.editing_proxy == p.id) {
            ImGui::Indent(16.0f);
            proxy_form(app.proxy_edit, app.proxy_error, palette);
            if (ImGui::Button("Сохранить прокси")) {
                if (auto saved = edit_proxy(app, p.id, app.proxy_edit)) {
                    app.editing_proxy.reset();
                    app.proxy_error.clear();
                } else {
                    app.proxy_error = saved.error().text;
                }
            }
            ImGui::SameLine(0.0f, 8.0f);
            if (ImGui::Button("Отмена")) {
                app.editing_proxy.reset();
                app.proxy_error.clear();
            }
            show_error(app.proxy_error, palette);
            ImGui::Unindent(16.0f);
        }
        separator_line(palette.grid);
        ImGui::PopID();
    }
    if (to_delete) {
        if (app.editing_proxy == to_delete) app.editing_proxy.reset();
        delete_proxy(app, *to_delete);
    }
}

void add_proxy_form(DudovevoApp& app, const FramePalette& palette) {
    ImGui::PushID("new");
    proxy_form(app.proxy_draft, app.proxy_error, palette);
    ImGui::Dummy({0.0f, 4.0f});
    if (ImGui::Button("Добавить прокси")) {
        if (auto added = add_proxy(app, app.proxy_draft)) {
            app.proxy_draft = ProxyDraft{};
            app.proxy_error.clear();
        } else {
            app.proxy_error = added.error().text;
        }
    }
    // While an editor is open its own form shows the last refusal.
    if (!app.editing_proxy) show_error(app.proxy_error, palette);
    ImGui::PopID();
}

}  // namespace

void proxies_tab(DudovevoApp& app, const FramePalette& palette) {
    collapsible_section("Прокси", "proxies", palette, [&] { proxy_list(app, palette); });
    collapsible_section("Новый прокси", "new_proxy", palette, [&] { add_proxy_form(app, palette); });
}

}  // namespace dudovevo
