/*
 * Draws the account form or the signed-in view with ImGui and turns a button press into an
 * optional action for the caller. The public function picks the view from the snapshot; small row
 * helpers each draw a label cell, then the control beside it, then a gap. Form text and the
 * register flag are references, so edits reach the caller's strings during the frame. Nothing is
 * kept here between frames, but ImGui holds its own copy of the text being edited, which the
 * password row has to reconcile with the caller's string.
 */
#include "shell/ui/account_section.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cmath>
#include <string_view>

#include "core/wipe.hpp"
#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {

namespace {

constexpr float kFieldWidth = 280.0f;
constexpr float kFieldHeight = 26.0f;
constexpr float kRowGap = 4.0f;

void row_gap() { ImGui::Dummy({0.0f, kRowGap}); }

// A label cell on the theme's bg, then the cursor 8 further on, centred on the cell's height for
// a control `control_height` high.
void account_row(std::string_view label, const FramePalette& palette, std::string_view hover,
                 float control_height) {
    // The cell is drawn first because its top and height place the control: a 26 high field in a
    // 30 high cell starts 2 lower, while a control taller than the cell starts at its top, since
    // the offset is held at zero.
    const LabelCell cell = settings_label_cell(label, palette, hover, kSettingsLabelWidth, true);
    ImGui::SameLine(0.0f, 8.0f);
    const float top = cell.top + std::max(0.0f, (cell.height - control_height) / 2);
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, top});
}

// A single-line field 280 × 26: the frame padding is grown so the box is that high.
bool text_field(const char* id, std::string& text, ImGuiInputTextFlags flags) {
    // ImGui makes the box font size plus twice the vertical padding high, so a 16 font needs (26 -
    // 16) / 2 = 5. A font above 26 gets no padding and the box grows past the row height.
    const float pad_y = std::max(0.0f, (kFieldHeight - ImGui::GetFontSize()) / 2);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, pad_y});
    ImGui::SetNextItemWidth(kFieldWidth);
    const bool changed = ImGui::InputText(id, &text, flags);
    ImGui::PopStyleVar();
    return changed;
}

void account_text_row(std::string_view label, std::string_view hover, const char* id, std::string& text,
                      const FramePalette& palette) {
    account_row(label, palette, hover, kFieldHeight);
    text_field(id, text, 0);
    row_gap();
}

// The box writes every edit through at once, so an empty password behind a box that still holds
// text was wiped by the application (a spent login, a logout): the box lets go of its copy, which
// would otherwise come back with the next key.
void drop_wiped_password(const char* id, const std::string& password) {
    // The ID depends on the current ID stack, so this has to run in the same ID scope as the field
    // it looks up.
    const ImGuiID box = ImGui::GetID(id);
    ImGuiInputTextState* state = ImGui::GetInputTextState(box);
    // Zero length means the user deleted the text by hand; returning then keeps the focus in the
    // box.
    if (state == nullptr || ImGui::GetActiveID() != box || !password.empty() || state->CurLenA == 0) return;
    // The initial text goes too, because ImGui keeps it to restore the field on Escape.
    wipe_bytes(state->TextA.Data, static_cast<std::size_t>(state->TextA.size_in_bytes()));
    wipe_bytes(state->TextW.Data, static_cast<std::size_t>(state->TextW.size_in_bytes()));
    wipe_bytes(state->InitialTextA.Data, static_cast<std::size_t>(state->InitialTextA.size_in_bytes()));
    state->CurLenA = 0;
    state->CurLenW = 0;
    // With the box no longer active, the field drawn next takes its text from the empty password
    // instead of writing its own copy back.
    ImGui::ClearActiveID();
}

void account_password_row(std::string& password, bool register_mode, const FramePalette& palette) {
    account_row("Пароль", palette, register_mode ? "не короче 8 символов" : "", kFieldHeight);
    // Must come before the field is drawn, as the field would put the stale text back into the
    // password.
    drop_wiped_password("##account_password", password);
    text_field("##account_password", password, ImGuiInputTextFlags_Password);
    row_gap();
}

void auth_mode_row(bool& register_mode, const FramePalette& palette) {
    // The empty label cell keeps the radio buttons in line with the fields below.
    account_row("", palette, "", ImGui::GetFrameHeight());
    if (ImGui::RadioButton("Вход", !register_mode)) register_mode = false;
    ImGui::SameLine(0.0f, 8.0f);
    if (ImGui::RadioButton("Регистрация", register_mode)) register_mode = true;
    row_gap();
}

// Eight dots round a circle, the brightest one moving with the clock.
void spinner(const FramePalette& palette) {
    const float side = 20.0f;
    // Read before the Dummy, which reserves the square in the layout and moves the cursor past it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({side, side});
    const ImVec2 centre{at.x + side / 2, at.y + side / 2};
    // The lead moves one dot every 0.1 s, a full turn in 0.8 s: at 1.25 s it is 12 % 8 = 4.
    const int lead = static_cast<int>(ImGui::GetTime() * 10.0) % 8;
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 4.0f;
        // Steps since this dot was the lead; adding 8 keeps the remainder from going negative.
        // With lead 1 and dot 6 the age is 3 and the alpha 255 - 84 = 171; the oldest dot, age 7,
        // still has 59.
        const int age = (lead - i + 8) % 8;
        Rgba colour = palette.text;
        colour.a = static_cast<std::uint8_t>(255 - age * 28);
        draw.AddCircleFilled({centre.x + std::cos(angle) * 7.0f, centre.y + std::sin(angle) * 7.0f}, 2.0f,
                             im_colour(premultiplied(colour)));
    }
}

bool account_submit_row(bool register_mode, bool busy, const FramePalette& palette) {
    // A spacer without height pushes the button 408 to the right on the same line.
    ImGui::Dummy({408.0f, 0.0f});
    ImGui::SameLine(0.0f, 0.0f);
    // A disabled button never reports a click, so no second request can leave this row while one
    // is running.
    ImGui::BeginDisabled(busy);
    const char* label = register_mode ? "Зарегистрироваться" : "Войти";
    const ImVec2 text = ImGui::CalcTextSize(label);
    // 170 × 28 is the minimum; a longer label or larger font widens or heightens the button
    // instead of being cut.
    const ImVec2 size{std::max(170.0f, text.x + 2 * ImGui::GetStyle().FramePadding.x),
                      std::max(28.0f, text.y + 2 * ImGui::GetStyle().FramePadding.y)};
    const bool clicked = ImGui::Button(label, size);
    ImGui::EndDisabled();
    if (busy) {
        ImGui::SameLine(0.0f, 8.0f);
        spinner(palette);
    }
    return clicked;
}

void signed_in_row(const AccountProfile& profile, const FramePalette& palette) {
    account_row("Вы вошли как", palette, "", ImGui::GetTextLineHeight());
    strong_text(profile.nick, palette.profit);
    ImGui::SameLine(0.0f, 8.0f);
    // Stays pushed over both the address and the chat ban note.
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.dimmed_text));
    ImGui::TextUnformatted(profile.email.c_str());
    if (profile.chat_banned) {
        ImGui::SameLine(0.0f, 8.0f);
        ImGui::TextUnformatted("· писать в чат запрещено");
    }
    ImGui::PopStyleColor();
    row_gap();
}

bool sign_out_row(bool busy, const FramePalette& palette) {
    account_row("Выйти", palette, "на этом компьютере", ImGui::GetFrameHeight());
    ImGui::BeginDisabled(busy);
    const bool clicked = ImGui::Button("Выйти из аккаунта");
    ImGui::EndDisabled();
    row_gap();
    return clicked;
}

}  // namespace

// Returns at most one action per frame, and nothing when no button was clicked.
std::optional<AccountAction> account_section(const AccountSnapshot& snapshot, AccountForm form,
                                             const FramePalette& palette) {
    std::optional<AccountAction> action;
    if (snapshot.profile) {
        signed_in_row(*snapshot.profile, palette);
        if (sign_out_row(snapshot.busy, palette)) action = AccountAction::Logout;
        if (!snapshot.status.empty()) hint_text(snapshot.status, palette);
        return action;
    }
    // Drawn before the fields, so a change of mode already decides in this frame whether the nick
    // row appears and what the submit button says.
    auth_mode_row(form.register_mode, palette);
    account_text_row("E-mail", "", "##account_email", form.email, palette);
    account_password_row(form.password, form.register_mode, palette);
    if (form.register_mode) {
        account_text_row("Ник в чате", "3–20 символов: буквы, цифры, _ и -", "##account_nick", form.nick,
                         palette);
    }
    if (account_submit_row(form.register_mode, snapshot.busy, palette)) {
        action = form.register_mode ? AccountAction::Register : AccountAction::Login;
    }
    hint_text("Ник нужен для общего чата.", palette);
    if (!snapshot.status.empty()) hint_text(snapshot.status, palette);
    return action;
}

}  // namespace dudovevo
