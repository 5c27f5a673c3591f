/*
 * Finds the failure texts in Bitfinex's answers, both in notification lists and in refused logins.
 */
#include "venues/bitfinex/answers.hpp"

#include <utility>

#include "core/json.hpp"

namespace dudovevo::bitfinex {

Result<boost::json::value> bitfinex_reply_error(boost::json::value answer) {
    if (const auto* list = answer.if_array(); list != nullptr && list->size() > 6) {
        const auto* status = (*list)[6].if_string();
        if (status != nullptr && (*status == "ERROR" || *status == "FAILURE")) {
            // A list of exactly seven elements has a status but no text, so it still fails, with
            // an empty message.
            return Error{list->size() > 7 ? json_text((*list)[7]) : std::string()};
        }
    }
    return answer;
}

std::optional<std::string> auth_failure_text(bool failed, const boost::json::value& answer) {
    if (!failed) return std::nullopt;
    return json_text(json_member(answer, "msg"));
}

}  // namespace dudovevo::bitfinex
