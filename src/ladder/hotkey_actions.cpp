/*
 * Holds the fixed table of keyboard actions and finds its rows by id. The default bindings, the
 * ids read from the hotkeys file and the order in which the actions of one key are collected all
 * come from this table, so a new row reaches all three at once. The table does not change at run
 * time, and a lookup hands out pointers or views into it instead of copies.
 */
#include "ladder/hotkey_actions.hpp"

namespace dudovevo {

// An id is also the member name in hotkeys.json: after a rename the user's saved setting is no
// longer found and the action falls back to its defaults. A default key must be spelled as
// hotkey_text writes it, such as "Ctrl+C", or as a lone "Shift", "Alt" or "Ctrl", because keys are
// matched by exact text. A row that is on with an empty key stays idle until a key is bound. The
// array size must follow the number of rows: too small does not compile, too large leaves blank
// rows with an empty id at the end.
const std::array<HotkeyAction, 37> hotkey_actions = {{
    {"hide_menu", "Скрыть верхнюю панель", kGeneralGroup, "", false, "спрятать / показать меню сверху"},
    {"center", "Центровка стаканов", kGeneralGroup, "Shift", true, "поставить цену в центр во всех стаканах"},
    {"cancel_limits", "Отменить все лимитные заявки", kGeneralGroup, "", true,
     "во всех колонках и на всех подключениях"},
    {"cancel_sells", "Отменить лимитные заявки на продажу", kGeneralGroup, "", false,
     "все заявки на продажу"},
    {"cancel_buys", "Отменить лимитные заявки на покупку", kGeneralGroup, "", false, "все заявки на покупку"},
    {"cancel_all", "Отменить все заявки", kGeneralGroup, "O", true, "все открытые заявки"},
    {"close_all", "Закрыть все позиции", kGeneralGroup, "F11", true,
     "по рынку, позиции всех открытых колонок"},
    {"win_settings", "Открыть/закрыть «Настройки»", kGeneralGroup, "F1", true, ""},
    {"win_finrez", "Открыть/Закрыть «Финрез»", kGeneralGroup, "F2", true, ""},
    {"win_trades", "Открыть/закрыть «Сделки»", kGeneralGroup, "F3", true, ""},
    {"copy_ticker", "Копировать тикер", kGeneralGroup, "Ctrl+C", true,
     "тикер колонки под мышью — в буфер обмена"},
    {"paste_ticker", "Вставить тикер", kGeneralGroup, "Ctrl+V", true,
     "открыть в колонке под мышью тикер из буфера обмена"},
    {"equal_widths", "Выровнять ширину окон", kGeneralGroup, "", false, "все колонки одной ширины"},
    {"buy_market", "Купить по рынку", kLadderGroup, "Q", true,
     "заявка через стакан: по лучшему аску +0,2%, исполняется сразу"},
    {"sell_market", "Продать по рынку", kLadderGroup, "W", true,
     "заявка через стакан: по лучшему биду −0,2%, исполняется сразу"},
    {"buy_bid", "Лимитная заявка на покупку на best bid", kLadderGroup, "", true, "по цене лучшего бида"},
    {"buy_before_bid", "Лимитная заявка на покупку перед best bid", kLadderGroup, "Z", true,
     "на шаг цены выше лучшего бида"},
    {"sell_ask", "Лимитная заявка на продажу на best ask", kLadderGroup, "", true, "по цене лучшего аска"},
    {"sell_before_ask", "Лимитная заявка на продажу перед best ask", kLadderGroup, "X", true,
     "на шаг цены ниже лучшего аска"},
    {"reverse", "Развернуть позицию", kLadderGroup, "R", true,
     "встречная заявка на двойной размер позиции, исполняется сразу"},
    {"close_pos", "Закрыть позицию", kLadderGroup, "Space", true, "по рынку, позиция колонки под мышью"},
    {"col_cancel", "Отменить лимитные заявки", kLadderGroup, "", true, "заявки колонки под мышью"},
    {"col_cancel_sells", "Отменить лимитные заявки на продажу", kLadderGroup, "", false,
     "заявки на продажу колонки под мышью"},
    {"col_cancel_buys", "Отменить лимитные заявки на покупку", kLadderGroup, "", false,
     "заявки на покупку колонки под мышью"},
    {"compress_next", "Изменить сжатие", kLadderGroup, "H", true,
     "следующее сжатие из списка: 1 → 2 → 5 → 10 → 20 → 50 → 100 → 1"},
    {"compress_10", "Сжать стакан 10x", kLadderGroup, "Equals", true, "сжатие колонки под мышью ×10"},
    {"expand_10", "Разжать стакан 10x", kLadderGroup, "Minus", true, "сжатие колонки под мышью ÷10"},
    {"compress_100", "Сжать стакан на 100x", kLadderGroup, "", true, "×100"},
    {"expand_100", "Разжать стакан на 100x", kLadderGroup, "", true, "÷100"},
    {"compress_1000", "Сжать стакан на 1000x", kLadderGroup, "", false, "×1000"},
    {"expand_1000", "Разжать стакан на 1000x", kLadderGroup, "", false, "÷1000"},
    {"compress_all", "Применить сжатие ко всем стаканам в окне.", kLadderGroup, "", false,
     "сжатие колонки под мышью — во все колонки"},
    {"size_1", "Рабочий объём 1", kLadderGroup, "1", true, "$10"},
    {"size_2", "Рабочий объём 2", kLadderGroup, "2", true, "$25"},
    {"size_3", "Рабочий объём 3", kLadderGroup, "3", true, "$50"},
    {"size_4", "Рабочий объём 4", kLadderGroup, "4", true, "$100"},
    {"size_5", "Рабочий объём 5", kLadderGroup, "5", true, "$250"},
}};

// Walks the table from the front, so the first row would win if an id occurred twice. The pointer
// refers to static storage and stays valid while the program runs.
const HotkeyAction* find_hotkey_action(std::string_view id) {
    for (const HotkeyAction& a : hotkey_actions) {
        if (a.id == id) return &a;
    }
    return nullptr;
}

// For an unknown id the returned view is the caller's own text and lives no longer than that text;
// otherwise it points into the table.
std::string_view hotkey_title(std::string_view id) {
    const HotkeyAction* a = find_hotkey_action(id);
    return a != nullptr ? a->title : id;
}

}  // namespace dudovevo
