/*
 * Serves REST and WebSocket clients from callbacks the test supplies. set_account() and the REST
 * handler meet in shared_, under its mutex, so new lists show from the next request on.
 * endpoints_json() ties the given bases to the ports of the two running servers.
 */
#include "window/fake_account_venue.hpp"

#include <boost/json/object.hpp>
#include <string_view>
#include <utility>

#include "core/json.hpp"

namespace dudovevo {

FakeAccountVenue::FakeAccountVenue(std::vector<Endpoint> rest, std::vector<Endpoint> streams, Answer answer,
                                   FirstFrame first_frame)
    : rest_(std::move(rest)),
      streams_(std::move(streams)),
      ws_(
          [first_frame = std::move(first_frame)](std::string_view target) -> FrameSource {
              std::optional<std::string> frame = first_frame(target);
              if (!frame) return {};
              return [frame = std::move(*frame)](std::size_t k) -> std::optional<std::string> {
                  // The book is frame 0 alone; later indexes give no frame.
                  if (k > 0) return std::nullopt;
                  return frame;
              };
          },
          /*paced=*/false, /*tls=*/true) {
    http_.set_handler([shared = shared_, answer = std::move(answer)](const RecordedRequest& r) {
        // The lists are copied under the lock and the callback runs after it is released, so a
        // slow answer does not hold up set_account().
        AccountLists lists;
        {
            std::lock_guard lock(shared->mutex);
            lists = shared->lists;
        }
        return answer(r, lists);
    });
}

std::string FakeAccountVenue::endpoints_json() const {
    boost::json::object out;
    // All REST bases share one port, so the answer can tell them apart only by the request itself.
    for (const Endpoint e : rest_)
        out[endpoint_row(e).base] = "https://localhost:" + std::to_string(http_.port());
    for (const Endpoint e : streams_)
        out[endpoint_row(e).base] = "wss://localhost:" + std::to_string(ws_.port());
    return write_json_sorted(out);
}

void FakeAccountVenue::set_account(std::string orders, std::string positions) {
    std::lock_guard lock(shared_->mutex);
    shared_->lists = AccountLists{std::move(orders), std::move(positions)};
}

}  // namespace dudovevo
