/*
 * Turns the answer to a futures order into an optional order id or an error, judged by the status
 * text inside "sendStatus".
 */
#include "venues/kraken/answers.hpp"

#include "core/json.hpp"

namespace dudovevo::kraken {

Result<std::optional<std::string>> check_kraken_futures_reply(const boost::json::value& answer) {
    const boost::json::value* send_status = json_member(answer, "sendStatus");
    const boost::json::value* status_value = json_member(send_status, "status");
    const std::string status = status_value != nullptr && status_value->is_string()
                                   ? std::string(status_value->get_string())
                                   : std::string();
    if (status == "placed" || status == "partiallyFilled") {
        std::string id = json_text(json_member(send_status, "order_id"));
        // An accepted order without an id is still a success.
        if (id.empty()) return std::optional<std::string>();
        return std::optional<std::string>(std::move(id));
    }
    // A filled order leaves nothing resting, so no id is returned.
    if (status == "filled") return std::optional<std::string>();
    // An absent status also ends here, with nothing after the colon.
    return Error{"ордер отклонён: " + status};
}

}  // namespace dudovevo::kraken
