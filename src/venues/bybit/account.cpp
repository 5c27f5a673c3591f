#include "venues/bybit/account.hpp"

#include "core/json.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

namespace {

bool two_sided(const json::value& position) {
    const json::value* idx = json_member(position, "positionIdx");
    if (idx == nullptr) return false;
    if (idx->is_int64()) return idx->as_int64() != 0;
    if (idx->is_uint64()) return idx->as_uint64() != 0;
    return false;
}

}  // namespace

std::string position_list_text(const json::value& result) {
    const json::value* list = json_member(result, "list");
    if (list != nullptr && list->is_array()) {
        for (const json::value& position : list->as_array()) {
            if (position.is_object() && two_sided(position)) {
                return "Bybit: включён хедж-режим — переключи на односторонний (Деривативы → Настройки → "
                       "Режим позиции), иначе ордера будут отклонены";
            }
        }
    }
    return "Bybit: ключи приняты";
}

}  // namespace dudovevo::bybit
