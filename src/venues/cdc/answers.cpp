/*
 * Formats a refused answer as text, leaving the verdict to the caller: the answer's code is not
 * tested here.
 */
#include "venues/cdc/answers.hpp"

#include "core/json.hpp"

namespace dudovevo::cdc {

std::optional<std::string> code_message_error_text(bool failed, const boost::json::value& answer) {
    if (!failed) return std::nullopt;
    return json_text(json_member(answer, "code")) + ": " + json_text(json_member(answer, "message"));
}

}  // namespace dudovevo::cdc
