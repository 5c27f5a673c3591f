/*
 * Keeps a support conversation in step with the server: an identity secret is read from disk or
 * made, each request carries it with the highest message id held, and the reply's messages are
 * merged into shared state. Polls and sends follow one pattern: copy what the request needs under
 * the lock, release it, await the reply, then lock again to store the outcome. Only the secret is
 * written to disk, so after a restart the history is asked for again from id 0.
 */
#include "services/support_chat.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <utility>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"
#include "core/json_int64.hpp"
#include "core/machine_id.hpp"
#include "core/text.hpp"
#include "services/own_server.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
namespace json = boost::json;

constexpr std::size_t kSecretBytes = 24;
constexpr std::size_t kMinSecretLength = 32;

// Exactly `out.size()` bytes, reading again after a short or interrupted read.
bool read_random(const std::filesystem::path& source, std::array<unsigned char, kSecretBytes>& out) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == out.size();
}

std::optional<std::string> new_secret(const std::filesystem::path& source) {
    std::array<unsigned char, kSecretBytes> bytes{};
    if (!read_random(source, bytes)) return std::nullopt;
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
    }
    return out;
}

// Every failure looks the same to the caller, be it no path, no file, broken JSON or a short
// secret: it then makes a new identity.
std::optional<std::string> stored_secret(const std::optional<std::filesystem::path>& file) {
    if (!file) return std::nullopt;
    const auto text = read_file(*file);
    if (!text) return std::nullopt;
    const auto doc = parse_json(*text);
    if (!doc) return std::nullopt;
    const auto* secret = json_member(*doc, "secret");
    if (secret == nullptr || !secret->is_string() || secret->get_string().size() < kMinSecretLength) {
        return std::nullopt;
    }
    return std::string(secret->get_string());
}

// Relies on the ascending order that merge_support_messages restores; 0 stands for an empty
// history.
std::int64_t last_id(const SupportChatState& state) {
    return state.messages.empty() ? 0 : state.messages.back().id;
}

std::string text_member(const json::value& v, std::string_view key) {
    const auto* m = json_member(v, key);
    return m != nullptr && m->is_string() ? std::string(m->get_string()) : std::string();
}

}  // namespace

std::optional<std::filesystem::path> support_chat_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "chat.json";
}

std::shared_ptr<SupportChatState> load_support_chat() {
    return load_support_chat_from(support_chat_path(), "/dev/urandom");
}

std::shared_ptr<SupportChatState> load_support_chat_from(const std::optional<std::filesystem::path>& file,
                                                         const std::filesystem::path& random_source) {
    auto state = std::make_shared<SupportChatState>();
    if (auto kept = stored_secret(file)) {
        state->secret = std::move(*kept);
        return state;
    }
    auto made = new_secret(random_source);
    if (!made) return state;
    state->secret = std::move(*made);
    // A failed write is ignored: the secret still serves this run, and the next start, finding
    // none, makes another.
    if (file) {
        // The secret is a credential: owner-only from the moment the file exists.
        (void)write_file_atomic(*file, write_json_sorted(json::object{{"secret", state->secret}}));
    }
    return state;
}

boost::json::object support_chat_body(std::string_view secret, std::int64_t after) {
    return json::object{{"after", after}, {"device", machine_id()}, {"secret", secret}};
}

void merge_support_messages(SupportChatState& state, const boost::json::value& reply) {
    // Taken before loaded is set: the first merge brings old history, which must not count as
    // unread. Five team messages in the first reply leave unread at 0; one more in a later reply,
    // with the window closed, makes it 1.
    const bool was_loaded = state.loaded;
    state.loaded = true;
    const auto* list = json_member(reply, "messages");
    if (list != nullptr && list->is_array()) {
        for (const auto& element : list->get_array()) {
            const std::int64_t id = json_int64(json_member(element, "id")).value_or(0);
            // A poll and a send can be under way together with the same "after" value, so one
            // message may arrive in both replies.
            const bool held = std::any_of(state.messages.begin(), state.messages.end(),
                                          [id](const SupportMessage& m) { return m.id == id; });
            if (held) continue;
            const auto* admin_value = json_member(element, "admin");
            SupportMessage m;
            m.admin = admin_value != nullptr && admin_value->is_bool() && admin_value->get_bool();
            m.text = text_member(element, "text");
            m.id = id;
            m.at = json_int64(json_member(element, "at")).value_or(0);
            if (m.admin && !state.open && was_loaded) ++state.unread;
            state.messages.push_back(std::move(m));
        }
    }
    // Overlapping replies can append a lower id after a higher one. With 5 and 7 held and 6
    // arriving, sorting gives 5, 6, 7, so last_id still reads 7 from the back.
    if (state.messages.size() >= 2) {
        std::stable_sort(state.messages.begin(), state.messages.end(),
                         [](const SupportMessage& a, const SupportMessage& b) { return a.id < b.id; });
    }
}

boost::asio::awaitable<void> poll_support_chat(std::shared_ptr<SupportChatState> state) {
    json::object body;
    {
        // The block ends the lock before the co_await: a suspended coroutine may resume on another
        // thread, which must not unlock a std::mutex it did not lock, and drawing would wait for
        // the network.
        std::lock_guard lock(state->mutex);
        if (state->secret.empty()) co_return;
        body = support_chat_body(state->secret, last_id(*state));
    }
    auto reply = co_await read_support_reply("/api/chat/poll", std::move(body));
    if (!reply) co_return;
    std::lock_guard lock(state->mutex);
    merge_support_messages(*state, *reply);
}

boost::asio::awaitable<void> support_chat_poll_loop(std::shared_ptr<SupportChatState> state,
                                                    std::chrono::milliseconds tick) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    // Zero is divisible by 8, hence the immediate first poll; with the window closed the next come
    // at 8 and 16, about 32 seconds apart at the 4-second tick. The counter may wrap, as 2^32 is a
    // multiple of 8.
    for (std::uint32_t counter = 0;; ++counter) {
        bool open = false;
        {
            std::lock_guard lock(state->mutex);
            open = state->open;
        }
        if (open || counter % kSupportClosedEvery == 0) co_await poll_support_chat(state);
        timer.expires_after(tick);
        // as_tuple hands cancellation back as an error code, so the loop ends by returning instead
        // of throwing.
        auto [ec] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;  // aborted
    }
}

boost::asio::awaitable<void> send_support_message(std::shared_ptr<SupportChatState> state) {
    std::string text;
    json::object body;
    {
        std::lock_guard lock(state->mutex);
        text = std::string(trim_white_space(state->input));
        // sending is tested here and set below under the same lock, so two calls at once cannot
        // both post the text.
        if (text.empty() || state->sending) co_return;
        if (state->secret.empty()) {
            // Without an identity nothing can be sent; say so as if no server had answered.
            state->error = "нет связи с поддержкой";
            co_return;
        }
        state->sending = true;
        body = support_chat_body(state->secret, last_id(*state));
        body["text"] = text;
    }
    auto reply = co_await read_support_reply("/api/chat/send", std::move(body));
    std::lock_guard lock(state->mutex);
    state->sending = false;
    if (!reply) {
        state->error = reply.error().text;
        co_return;
    }
    // The user may have typed on during the request: the box is cleared only if its trimmed text
    // is still what was sent. A failed send never gets here, so its text stays for another try.
    if (trim_white_space(state->input) == text) state->input.clear();
    state->error.clear();
    merge_support_messages(*state, *reply);
}

}  // namespace dudovevo
