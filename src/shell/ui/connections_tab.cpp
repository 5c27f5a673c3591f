/*
 * Draws the settings tab where connections are listed, edited, deleted and added. The list works
 * on a snapshot and routes each edit through change_connection, which applies it to the current
 * profile and stores it with update_connection. The add form instead writes straight into
 * app.connection_draft, and nothing is created until its button calls add_connection. Both share
 * the colour, proxy and key widgets, and both leave failures in app.connection_error, which is
 * shown beside the add button. open_connection_editor prepares the edit buffers and must run
 * before an editor is drawn for another connection.
 */
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/connecting.hpp"
#include "shell/connection_edits.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/proxy_edits.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "venues/exchange_groups.hpp"
#include "venues/venue_labels.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The colours a connection can be given; its colour marks its columns and rows.
constexpr std::array<Rgb, 10> kColourChoices = {{
    {90, 160, 255},
    {61, 186, 128},
    {242, 193, 78},
    {224, 100, 107},
    {176, 124, 255},
    {255, 150, 60},
    {80, 200, 220},
    {255, 110, 180},
    {230, 230, 230},
    {150, 150, 150},
}};

constexpr float kFieldWidth = 300.0f;

ImVec4 vec(Rgba c) { return ImGui::ColorConvertU32ToFloat4(im_colour(c)); }

// A row of colour squares, the chosen one outlined. True when the user picked another.
bool colour_choice(Rgb& colour, const FramePalette& palette) {
    bool changed = false;
    // Settled before the loop, so a click that changes the colour does not alter the number of
    // squares in the middle of a frame.
    const bool listed =
        std::find(kColourChoices.begin(), kColourChoices.end(), colour) != kColourChoices.end();
    for (std::size_t i = 0; i < kColourChoices.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        paint_colour_box(kColourChoices[i], kColourChoices[i] == colour, 22.0f, palette);
        // IsItemClicked asks about the last item drawn, so it has to follow the box directly.
        // Clicking the colour already chosen does not count as a change, which spares the caller a
        // needless update.
        if (ImGui::IsItemClicked() && kColourChoices[i] != colour) {
            colour = kColourChoices[i];
            changed = true;
        }
        ImGui::PopID();
        ImGui::SameLine(0.0f, 6.0f);
    }
    // A colour from the file that is none of the choices still shows which one it is.
    if (!listed) {
        ImGui::PushID("own");
        paint_colour_box(colour, true, 22.0f, palette);
        ImGui::PopID();
        ImGui::SameLine(0.0f, 6.0f);
    }
    // Each square ends with SameLine; this closes the row so the next widget starts below it.
    ImGui::NewLine();
    return changed;
}

// The proxy a connection goes through, and whether it does. True when either changed.
bool proxy_choice(const DudovevoApp& app, std::optional<std::uint32_t>& proxy, bool& proxy_on) {
    bool changed = false;
    std::string preview = "без прокси";
    if (proxy) {
        // The stored id may belong to a proxy no longer in the list; the preview then says so
        // instead of looking like no proxy at all.
        auto it = std::find_if(app.proxies.begin(), app.proxies.end(),
                               [&](const ProxyRecord& p) { return p.id == *proxy; });
        preview = it != app.proxies.end() ? proxy_label(*it) : "прокси удалён";
    }
    ImGui::SetNextItemWidth(240.0f);
    if (ImGui::BeginCombo("##proxy", preview.c_str())) {
        if (ImGui::Selectable("без прокси", !proxy)) {
            // Reports a change only if there was a proxy or the switch was on, so choosing "none"
            // again costs no update.
            changed = proxy.has_value() || proxy_on;
            proxy.reset();
            proxy_on = false;
        }
        for (const ProxyRecord& p : app.proxies) {
            ImGui::PushID(static_cast<int>(p.id));
            // An empty optional equals no id, so without a proxy none of these is marked. Picking
            // a different proxy also switches it on; picking the current one leaves the switch as
            // the user set it.
            if (ImGui::Selectable(proxy_label(p).c_str(), proxy == p.id) && proxy != p.id) {
                proxy = p.id;
                proxy_on = true;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::BeginDisabled(!proxy);
    // The |= matters: with a short-circuiting || the checkbox would not be drawn in the frame
    // where the combo had already reported a change.
    changed |= ImGui::Checkbox("через прокси", &proxy_on);
    ImGui::EndDisabled();
    return changed;
}

// Key fields for a venue's keys; the third one only where the venue asks for it.
void key_fields(Credentials& keys, std::string_view venue_id, const FramePalette& palette) {
    // The fields edit the caller's Credentials in place. The secret and the passphrase are masked,
    // the API key is readable.
    settings_row("API key", palette);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputText("##api_key", &keys.api_key);
    settings_row("API secret", palette);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputText("##api_secret", &keys.api_secret, ImGuiInputTextFlags_Password);
    if (venue_needs_passphrase(venue_id)) {
        // One venue takes an account id in the passphrase slot, so only the label differs; the
        // value is still kept in pass_phrase.
        settings_row(find_venue_id(venue_id) == VenueId::GrvtPerp ? "Trading account id" : "Passphrase",
                     palette);
        ImGui::SetNextItemWidth(kFieldWidth);
        ImGui::InputText("##api_pass", &keys.pass_phrase, ImGuiInputTextFlags_Password);
    }
}

// The picker of the add form: exchanges filtered by the search text, then the chosen one's markets.
void exchange_picker(DudovevoApp& app, const FramePalette& palette) {
    ConnectionDraft& draft = app.connection_draft;
    settings_row("Биржа", palette);
    ImGui::SetNextItemWidth(200.0f);
    ImGui::InputTextWithHint("##exchange_search", "поиск биржи", &app.exchange_search);
    if (const VenueInfo* venue = find_venue(draft.exchange)) {
        ImGui::SameLine(0.0f, 8.0f);
        ImGui::AlignTextToFramePadding();
        // The title is printed by its length, so it need not end in a zero byte.
        ImGui::Text("выбрано: %.*s", static_cast<int>(venue->title.size()), venue->title.data());
    }

    const auto groups = exchange_groups();
    const std::vector<int> shown = matching_exchange_groups(app.exchange_search);
    // The markets shown are those of the chosen exchange, or of the first one the search leaves.
    int group = draft.group_index;
    if (std::find(shown.begin(), shown.end(), group) == shown.end())
        group = shown.empty() ? -1 : shown.front();

    ImGui::Indent(10.0f);
    if (ImGui::BeginChild("##groups", {200.0f, 170.0f}, true)) {
        for (const int g : shown) {
            const std::string_view name = groups[static_cast<std::size_t>(g)].name;
            ImGui::PushID(g);
            if (ImGui::Selectable(std::string(name).c_str(), g == group)) {
                draft.group_index = g;
                // Updated along with the draft so the markets box, drawn later in this frame,
                // already shows the new exchange.
                group = g;
            }
            ImGui::PopID();
        }
        if (shown.empty()) ImGui::TextDisabled("ничего не найдено");
    }
    ImGui::EndChild();
    ImGui::SameLine(0.0f, 8.0f);
    if (ImGui::BeginChild("##markets", {280.0f, 170.0f}, true) && group >= 0) {
        const auto markets = groups[static_cast<std::size_t>(group)].markets;
        for (int m = 0; m < static_cast<int>(markets.size()); ++m) {
            const ExchangeMarket& market = markets[static_cast<std::size_t>(m)];
            const std::string label(market.label);
            ImGui::PushID(m);
            // A market without a venue is listed as plain disabled text, so it cannot be picked.
            if (!market.venue) {
                ImGui::TextDisabled("%s — скоро", label.c_str());
            } else {
                const std::string_view venue_id = stored_id(*market.venue);
                const bool view_only = venue_is_view_only(venue_id);
                const std::string text = view_only ? label + " (только просмотр)" : label;
                // The draft is adjusted further only when the market was clicked and
                // pick_exchange_market accepted it. The lines below then read draft.exchange as
                // the new pick.
                if (ImGui::Selectable(text.c_str(), draft.exchange == venue_id) &&
                    pick_exchange_market(draft, group, m)) {
                    // Set here because the form disables the checkbox for such a venue, leaving
                    // the user no way to tick it.
                    if (view_only) draft.view_only = true;
                    // Keys typed for an earlier pick must not be saved for a venue whose form hides them.
                    if (!venue_has_trading(draft.exchange)) draft.keys = Credentials{};
                    if (!venue_needs_passphrase(draft.exchange)) draft.keys.pass_phrase.clear();
                }
            }
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::Unindent(10.0f);
}

void add_connection_form(DudovevoApp& app, const FramePalette& palette) {
    ConnectionDraft& draft = app.connection_draft;
    exchange_picker(app, palette);

    settings_row("Название", palette);
    ImGui::SetNextItemWidth(kFieldWidth);
    const VenueInfo* venue = find_venue(draft.exchange);
    // Shown while the name is empty, and it matches the outcome: connection_title falls back to
    // the venue's title for a connection without a name.
    const std::string name_hint = venue != nullptr ? std::string(venue->title) : std::string("как у биржи");
    ImGui::InputTextWithHint("##name", name_hint.c_str(), &draft.name);
    if (venue_has_trading(draft.exchange)) key_fields(draft.keys, draft.exchange, palette);

    const bool forced_view_only = venue_is_view_only(draft.exchange);
    settings_row("Только просмотр", palette, "без торговли: только стаканы и данные");
    ImGui::BeginDisabled(forced_view_only);
    ImGui::Checkbox("##view_only", &draft.view_only);
    ImGui::EndDisabled();
    settings_row("Сохранять ключи", palette, "ключи хранятся только в хранилище секретов системы");
    ImGui::Checkbox("##save_keys", &draft.save_keys);
    settings_row("Подключать при запуске", palette);
    ImGui::Checkbox("##autoconnect", &draft.autoconnect);
    settings_row("Цвет", palette);
    // The results of this and proxy_choice are ignored on purpose: both write into the draft,
    // which is not stored until the button is pressed.
    colour_choice(draft.color, palette);
    settings_row("Прокси", palette);
    proxy_choice(app, draft.proxy, draft.proxy_on);

    ImGui::Dummy({0.0f, 4.0f});
    // Without a known exchange there is nothing to add, so the button stays disabled until a
    // market has been picked.
    ImGui::BeginDisabled(venue == nullptr);
    if (ImGui::Button("Добавить подключение")) {
        // Success empties the draft, the search and the error for the next entry. A failure leaves
        // the draft as typed, so the user can correct it and try again.
        if (auto added = add_connection(app, draft)) {
            app.connection_draft = ConnectionDraft{};
            app.exchange_search.clear();
            app.connection_error.clear();
        } else {
            app.connection_error = added.error().text;
        }
    }
    ImGui::EndDisabled();
    // Also shows errors set by the list above, since change_connection and the key saving write to
    // the same field.
    if (!app.connection_error.empty()) {
        ImGui::SameLine(0.0f, 8.0f);
        ImGui::TextColored(vec(palette.sells), "%s", app.connection_error.c_str());
    }
}

// Applies one change to the listed connection as it is now (not to a copy taken earlier), so a change
// made elsewhere in the same frame is not undone.
template <class Change>
void change_connection(DudovevoApp& app, std::uint32_t id, Change change) {
    // Looked up by id at the moment of the change; if the connection has gone meanwhile, the edit
    // is dropped silently. The change is made on a copy, which update_connection may refuse with
    // an error.
    const ConnectionProfile* current = find_connection(app, id);
    if (current == nullptr) return;
    ConnectionProfile copy = *current;
    change(copy);
    if (auto updated = update_connection(app, copy); !updated) app.connection_error = updated.error().text;
}

// The name and the keys live in app buffers because typed text has to survive from frame to frame.
// The other fields start from the profile each frame and are stored as soon as they change.
void connection_editor(DudovevoApp& app, const ConnectionProfile& c, const FramePalette& palette) {
    ImGui::Indent(16.0f);
    settings_row("Название", palette, "Enter или щелчок мимо поля сохраняет");
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputText("##name", &app.connection_edit.name);
    // True once, when the field loses focus after its text was changed, so the profile is not
    // updated at every key press.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        change_connection(app, c.id, [&](ConnectionProfile& p) { p.name = app.connection_edit.name; });
    }

    const bool forced_view_only = venue_is_view_only(c.exchange);
    bool view_only = c.view_only;
    settings_row("Только просмотр", palette);
    ImGui::BeginDisabled(forced_view_only);
    if (ImGui::Checkbox("##view_only", &view_only)) {
        change_connection(app, c.id, [&](ConnectionProfile& p) { p.view_only = view_only; });
    }
    ImGui::EndDisabled();
    bool autoconnect = c.autoconnect;
    settings_row("Подключать при запуске", palette);
    if (ImGui::Checkbox("##autoconnect", &autoconnect)) {
        change_connection(app, c.id, [&](ConnectionProfile& p) { p.autoconnect = autoconnect; });
    }
    bool save_keys = c.save_keys;
    settings_row("Сохранять ключи", palette, "выключить — ключи удаляются из хранилища секретов");
    if (ImGui::Checkbox("##save_keys", &save_keys)) {
        change_connection(app, c.id, [&](ConnectionProfile& p) { p.save_keys = save_keys; });
    }
    // colour_choice writes to what it is given, so it gets a copy and the profile itself changes
    // only through change_connection.
    Rgb colour = c.color;
    settings_row("Цвет", palette);
    if (colour_choice(colour, palette)) {
        change_connection(app, c.id, [&](ConnectionProfile& p) { p.color = colour; });
    }
    std::optional<std::uint32_t> proxy = c.proxy;
    bool proxy_on = c.proxy_on;
    settings_row("Прокси", palette);
    if (proxy_choice(app, proxy, proxy_on)) {
        // Both values go in one update, since picking a proxy also turns the switch on and
        // removing it turns it off.
        change_connection(app, c.id, [&](ConnectionProfile& p) {
            p.proxy = proxy;
            p.proxy_on = proxy_on;
        });
    }

    if (find_venue_id(c.exchange) == VenueId::Vornex) {
        separator_line(palette.grid);
        settings_row("Сессия сайта", palette, "cookie сайта Vornex: F12 > Console, copy(document.cookie)");
        ImGui::SetNextItemWidth(kFieldWidth);
        // Masked and applied as soon as the field is left: the text is a live session token.
        ImGui::InputTextWithHint("##vornex_cookie", "вставь cookie и нажми Enter", &app.vornex_cookie_paste,
                                 ImGuiInputTextFlags_Password);
        if (ImGui::IsItemDeactivatedAfterEdit()) apply_pasted_vornex_cookie(app, app.vornex_cookie_paste);
    }

    if (venue_has_trading(c.exchange)) {
        separator_line(palette.grid);
        key_fields(app.keys_edit, c.exchange, palette);
        // Stored keys are never put into the fields; they are looked up only to choose the hint
        // below. A held entry with an empty API key counts as no keys.
        const auto held = app.credentials.find(c.id);
        const bool has_keys = held != app.credentials.end() && !held->second.api_key.empty();
        ImGui::Dummy({0.0f, 2.0f});
        // One filled field of the two is enough to enable saving; a passphrase alone is not.
        ImGui::BeginDisabled(app.keys_edit.api_key.empty() && app.keys_edit.api_secret.empty());
        if (ImGui::Button("Сохранить ключи")) {
            if (auto saved = save_keys_and_connect(app, c.id, app.keys_edit); !saved) {
                app.connection_error = saved.error().text;
            }
            // Emptied whether or not saving worked, so typed keys do not linger in the form.
            app.keys_edit = Credentials{};
        }
        ImGui::EndDisabled();
        hint_text(has_keys ? "ключи заданы; новые заменят их" : "ключей нет", palette);
    }
    ImGui::Unindent(16.0f);
}

// One line of the list; true when the user confirmed its deletion.
bool connection_row(DudovevoApp& app, const ConnectionProfile& c, const FramePalette& palette) {
    // The row's columns are measured from this start, so the badge, switch and buttons line up
    // however long the title is. With x = 8 the badge begins at 298.
    const float x = ImGui::GetCursorPosX();

    paint_colour_box(c.color, false, 18.0f, palette);
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(connection_title(c).c_str());
    ImGui::SameLine(x + 290.0f);
    std::string badge = venue_badge(c.exchange);
    if (c.view_only) badge += " · просмотр";
    ImGui::TextColored(vec(palette.dimmed_text), "%s", badge.c_str());

    ImGui::SameLine(x + 430.0f);
    bool enabled = c.enabled;
    if (ImGui::Checkbox("вкл", &enabled)) {
        change_connection(app, c.id, [&](ConnectionProfile& p) { p.enabled = enabled; });
    }
    ImGui::SameLine(x + 510.0f);
    const bool editing = app.editing_connection == c.id;
    // The same button opens and closes the editor. Since editing_connection holds a single id,
    // opening one row's editor closes that of another.
    if (ImGui::Button(editing ? "Свернуть" : "Изменить", {100.0f, 0.0f})) {
        if (editing) {
            app.editing_connection.reset();
        } else {
            open_connection_editor(app, c.id);
        }
    }
    ImGui::SameLine(0.0f, 8.0f);
    return delete_button_with_confirm(palette);
}

void connection_list(DudovevoApp& app, const FramePalette& palette) {
    if (app.connections.empty()) hint_text("подключений нет — добавь первое ниже", palette);
    // A copy: the rows change the list while it is drawn.
    const std::vector<ConnectionProfile> listed = app.connections;
    // Deletion waits until the loop is over, so the row is still drawn to its end and the id stays
    // valid for the lookups in between.
    std::optional<std::uint32_t> to_delete;
    for (const ConnectionProfile& c : listed) {
        // Rows share widget labels, so the id scope keeps them apart. Using the connection's id
        // rather than its position keeps widget state with its row when the list changes.
        ImGui::PushID(static_cast<int>(c.id));
        if (connection_row(app, c, palette)) to_delete = c.id;
        // What its connecting or key check said last, as it said it.
        if (const auto status = app.trading.status->get(c.id)) hint_text(*status, palette);
        if (app.editing_connection == c.id) {
            // Fetched afresh because the row just drawn may have changed the profile; the editor
            // would otherwise show the snapshot's old values.
            if (const ConnectionProfile* now = find_connection(app, c.id))
                connection_editor(app, *now, palette);
        }
        separator_line(palette.grid);
        ImGui::PopID();
    }
    if (to_delete) {
        // Closes the editor first, so that editing_connection does not go on naming a connection
        // that was deleted.
        if (app.editing_connection == to_delete) app.editing_connection.reset();
        delete_connection(app, *to_delete);
    }
}

}  // namespace

std::string connection_title(const ConnectionProfile& c) {
    // The user's own name wins, then the venue's title; for an exchange id that find_venue does
    // not know, the id itself is shown.
    if (!c.name.empty()) return c.name;
    const VenueInfo* venue = find_venue(c.exchange);
    return venue != nullptr ? std::string(venue->title) : c.exchange;
}

void open_connection_editor(DudovevoApp& app, std::uint32_t connection_id) {
    const ConnectionProfile* c = find_connection(app, connection_id);
    // An unknown id leaves everything as it was, including an editor already open.
    if (c == nullptr) return;
    app.settings_open = true;
    app.settings_tab = kConnectionsTab;
    app.editing_connection = connection_id;
    app.connection_edit = *c;
    // Starts blank, so keys typed for one connection cannot be saved to the next one opened.
    app.keys_edit = Credentials{};
}

void connections_tab(DudovevoApp& app, const FramePalette& palette) {
    collapsible_section("Подключения", "connections", palette, [&] { connection_list(app, palette); });
    collapsible_section("Новое подключение", "new_connection", palette,
                        [&] { add_connection_form(app, palette); });
}

}  // namespace dudovevo
