/*
 * Checks connecting and disconnecting a trading account: which requests are accepted, what reaches
 * the secret store and which background tasks start and stop. The fixture puts a store in memory
 * behind the keychain and replaces the two starters with lambdas that note their arguments and
 * spawn tasks without network use. connect_connection and disconnect_connection then work on a
 * TradingState, whose client map, task maps, status and log the tests read back. Two tests put the
 * default key check in place and give it their own coroutine as the query to the venue. An abort
 * is seen through a shared flag that is set when the waiting coroutine ends.
 */
#include "trading/connect_connection.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/keychain.hpp"
#include "support/secret_memory_backend.hpp"
#include "support/temp_home.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Sets the flag from its destructor, so it fires whether the coroutine returns, throws or has its
// frame destroyed. The flag is shared because the test reads it after that frame is gone.
struct EndFlag {
    std::shared_ptr<std::atomic<bool>> ended;
    ~EndFlag() { ended->store(true); }
};

// Waits until aborted, then marks itself ended.
asio::awaitable<void> wait_until_aborted(std::shared_ptr<std::atomic<bool>> ended) {
    // Must stand before the first co_await, so that an abort during the wait already finds it in
    // the frame.
    const EndFlag flag{std::move(ended)};
    // One hour is just a bound no test reaches. as_tuple hands the cancellation back as an error
    // code instead of throwing it.
    asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::hours(1));
    (void)co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
}

// A key check that finishes at once without writing to the log or the status, so those hold just
// what connecting itself wrote.
asio::awaitable<void> nothing() { co_return; }

// An abort takes effect on the runtime's thread some time after the call returns, so the flag is
// polled: up to 500 times 10 ms, about five seconds, and less as soon as it is set.
bool eventually(const std::atomic<bool>& flag) {
    for (int i = 0; i < 500 && !flag.load(); ++i) std::this_thread::sleep_for(10ms);
    return flag.load();
}

// What the stream starter was given, plus the flag that turns true once the spawned task has
// ended.
struct StartedStream {
    std::string label;
    std::uint32_t connection_id = 0;
    std::shared_ptr<std::atomic<bool>> ended;
};

struct StartedCheck {
    std::string label;
    std::uint32_t connection_id = 0;
};

// The name, "acct 6" for id 6, differs from the venue's label, so a test can tell which of the two
// a text uses.
ConnectionProfile profile(std::uint32_t id, std::string exchange, bool save_keys = true) {
    ConnectionProfile p;
    p.id = id;
    p.exchange = std::move(exchange);
    p.name = "acct " + std::to_string(id);
    p.save_keys = save_keys;
    p.enabled = true;
    return p;
}

// Connecting with a secret store in memory and starters that only record what they were asked.
class ConnectConnectionTest : public ::testing::Test {
  protected:
    ConnectConnectionTest() {
        detail::set_secret_backend(store_);
        // The starters append to plain vectors without a lock, so they have to be called on the
        // test's own thread, inside connect_connection.
        state_.starters.private_stream = [this](Runtime& rt, const ConnectionClient& client,
                                                PrivateStreamContext context) {
            auto ended = std::make_shared<std::atomic<bool>>(false);
            streams_.push_back({client_label(client), context.connection_id, ended});
            // Shared pointers compare by address: the stream must write into the state's own log
            // and order list, not into equal copies.
            EXPECT_EQ(context.log, log_);
            EXPECT_EQ(context.orders, state_.orders);
            // A real task is spawned so that aborting its handle has an effect the test can
            // observe through `ended`.
            return spawn(rt, "recorded stream", wait_until_aborted(ended));
        };
        state_.starters.verify_keys = [this](Runtime& rt, const ConnectionClient& client,
                                             std::shared_ptr<LogBuffer>, std::shared_ptr<ConnectionStatus>,
                                             std::uint32_t connection_id) {
            checks_.push_back({client_label(client), connection_id});
            return spawn(rt, "recorded check", nothing());
        };
    }
    // Takes the memory store out again, so that it does not stay installed for the tests that
    // follow.
    ~ConnectConnectionTest() override { detail::set_secret_backend(nullptr); }

    // A null profile stands for a connection id without one; the request then carries the id 77,
    // which no test uses for a profile.
    void connect(const ConnectionProfile* p, std::string_view key, std::string_view secret,
                 std::string_view pass = "", bool shabbat = false) {
        connect_connection(state_, ConnectRequest{.connection_id = p != nullptr ? p->id : 77,
                                                  .profile = p,
                                                  .api_key = key,
                                                  .api_secret = secret,
                                                  .pass_phrase = pass,
                                                  .shabbat_in_force = shabbat});
    }

    // Looks under the keychain service of this test's temporary home. The account is built from
    // the connection id and an item such as "api-key".
    std::optional<std::string> stored(std::uint32_t id, std::string_view item) const {
        return store_->get(home_.keychain_service(), connection_key_account(id, item));
    }

    // Log lines without their time stamps.
    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        for (const std::string& line : log_->lines()) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    // A refusal leaves one log line and the same text as the connection's status. It starts no
    // task, and the empty call record shows that it comes before the keys are handed to the store.
    void expect_refused(std::uint32_t id, const std::string& text) {
        EXPECT_TRUE(state_.connection_clients.empty());
        EXPECT_TRUE(streams_.empty());
        EXPECT_TRUE(checks_.empty());
        EXPECT_EQ(logged(), std::vector<std::string>{text});
        EXPECT_EQ(state_.status->get(id), text);
        EXPECT_TRUE(store_->calls().empty());
    }

    TempHome home_;
    std::shared_ptr<SecretMemoryBackend> store_ = std::make_shared<SecretMemoryBackend>();
    Runtime rt_{1};
    std::shared_ptr<LogBuffer> log_ = std::make_shared<LogBuffer>();
    std::vector<StartedStream> streams_;
    std::vector<StartedCheck> checks_;
    // Declared last because it is built from the runtime and the log. It is also destroyed first,
    // while the vectors its starters write to and the runtime of its tasks still exist.
    TradingState state_{rt_, log_, std::make_shared<OrderList>(), std::make_shared<PositionList>(),
                        std::make_shared<RefreshFlag>(false)};
};

TEST_F(ConnectConnectionTest, KeysAreTrimmedForTheClientAndTheStore) {
    const ConnectionProfile p = profile(1, "binance_usdm");
    // The first frame's round of every client is past.
    const RefreshSchedule::Clock::time_point t0{100s};
    (void)state_.refresh_schedule.next(t0, false, false, {});
    connect(&p, "  key-1 ", "\tsecret-1 \n");

    ASSERT_EQ(state_.connection_clients.size(), 1u);
    const ConnectionClient& client = state_.connection_clients.at(1);
    ASSERT_TRUE(client.binance_client());
    EXPECT_EQ(client.binance_client()->api_key, "key-1");
    EXPECT_EQ(client.binance_client()->api_secret, "secret-1");
    EXPECT_EQ(stored(1, "api-key"), "key-1");
    EXPECT_EQ(stored(1, "api-secret"), "secret-1");
    ASSERT_EQ(streams_.size(), 1u);
    EXPECT_EQ(streams_[0].label, "Binance");
    EXPECT_EQ(streams_[0].connection_id, 1u);
    ASSERT_EQ(checks_.size(), 1u);
    EXPECT_EQ(checks_[0].connection_id, 1u);
    // The next frame refreshes the new connection at once, and only then.
    const RefreshCandidate connected[] = {
        {.connection_id = 1, .kind = RefreshKind::Binance, .enabled = true}};
    EXPECT_EQ(state_.refresh_schedule.next(t0 + 1s, false, false, connected).connections,
              std::vector<std::uint32_t>{1});
    EXPECT_TRUE(state_.refresh_schedule.next(t0 + 2s, false, false, connected).connections.empty());
    // The recorded key check is silent, so a successful connect must add no line of its own.
    EXPECT_TRUE(logged().empty());
}

TEST_F(ConnectConnectionTest, WithoutSaveKeysNothingIsStored) {
    const ConnectionProfile p = profile(2, "bybit_linear", false);
    connect(&p, "k", "s");
    ASSERT_EQ(state_.connection_clients.size(), 1u);
    EXPECT_EQ(client_label(state_.connection_clients.at(2)), "Bybit");
    // Looking at the call record is stricter than looking for the items: it would also show a
    // write that was undone afterwards.
    EXPECT_TRUE(store_->calls().empty());
}

TEST_F(ConnectConnectionTest, MissingKeysAndPassPhrasesAreRefusedWithTheirTexts) {
    // Values that are blank after trimming count as missing, as the secret " \t " and the OKX pass
    // phrase of two spaces show. The last two rows check that the text for the third credential
    // depends on the venue.
    const struct {
        const char* exchange;
        const char* key;
        const char* secret;
        const char* pass;
        const char* text;
    } cases[] = {
        {"binance_usdm", "", "s", "", "нужны API key и API secret (для просмотра стакана ключи не нужны)"},
        {"binance_usdm", "k", " \t ", "",
         "нужны API key и API secret (для просмотра стакана ключи не нужны)"},
        {"okx_swap", "k", "s", "  ",
         "для этой биржи нужен ещё Passphrase — пароль, заданный при создании API-ключа"},
        {"grvt_perp", "k", "s", "",
         "для Grvt нужен ещё Trading account ID — номер торгового аккаунта со страницы API keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exchange);
        // A fresh log and state for each case let the test expect exactly one line, free of the
        // texts of earlier cases.
        auto log = std::make_shared<LogBuffer>();
        TradingState state{rt_, log, state_.orders, state_.positions, state_.refresh_requested};
        // Copies the recording starters, which still write to this fixture's vectors; without them
        // the check that no stream started would prove nothing.
        state.starters = state_.starters;
        const ConnectionProfile p = profile(3, c.exchange);
        connect_connection(state, ConnectRequest{.connection_id = 3,
                                                 .profile = &p,
                                                 .api_key = c.key,
                                                 .api_secret = c.secret,
                                                 .pass_phrase = c.pass});
        EXPECT_TRUE(state.connection_clients.empty());
        EXPECT_TRUE(streams_.empty());
        ASSERT_EQ(log->lines().size(), 1u);
        // Compares the end only, because the line begins with its time stamp.
        EXPECT_TRUE(log->lines()[0].ends_with(c.text));
        EXPECT_EQ(state.status->get(3), c.text);
        EXPECT_TRUE(store_->calls().empty());
    }
}

TEST_F(ConnectConnectionTest, APassPhraseLetsOkxConnect) {
    const ConnectionProfile p = profile(4, "okx_swap");
    connect(&p, "k", "s", " pass ");
    ASSERT_EQ(state_.connection_clients.size(), 1u);
    // The pass phrase is a third stored item beside key and secret, and it is trimmed in the same
    // way.
    EXPECT_EQ(stored(4, "api-pass"), "pass");
}

TEST_F(ConnectConnectionTest, DuringShabbatEveryConnectIsRefused) {
    const ConnectionProfile p = profile(5, "binance_usdm");
    // Both keys are present and the venue supports trading, so the flag in the request is the sole
    // reason for the refusal.
    connect(&p, "k", "s", "", true);
    expect_refused(5, "Шабат: подключения запрещены до воскресенья");
}

TEST_F(ConnectConnectionTest, AFailedStoreIsLoggedAndTheConnectionStillConnects) {
    // Refuses a single account name, so the failure comes from the store and not from the request.
    store_->refuse_store_of(connection_key_account(6, "api-key"));
    const ConnectionProfile p = profile(6, "binance_usdm");
    connect(&p, "k", "s");
    ASSERT_EQ(logged().size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // reason after the colon is left open.
    EXPECT_EQ(logged()[0].rfind("Binance: ключи не сохранены в Связке ключей: ", 0), 0u);
    EXPECT_EQ(logged()[0].find("k\n"), std::string::npos);
    EXPECT_EQ(state_.status->get(6), logged()[0]);
    // A failed store costs just the saved copy of the keys: the client, its stream and its key
    // check are there as after any successful connect.
    EXPECT_EQ(state_.connection_clients.size(), 1u);
    EXPECT_EQ(streams_.size(), 1u);
    EXPECT_EQ(checks_.size(), 1u);
}

TEST_F(ConnectConnectionTest, AnIdWithoutAProfileIsVornexAndNothingHappens) {
    // Unlike a refusal, this case leaves no log line at all.
    connect(nullptr, "k", "s");
    EXPECT_TRUE(state_.connection_clients.empty());
    EXPECT_TRUE(streams_.empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(ConnectConnectionTest, AVenueWithoutAPrivateClientSaysSo) {
    const VenueInfo* viewing = nullptr;
    // Searching the registry for a venue without trading avoids a fixed id that could gain support
    // later. The last match wins, and the assertion below guards the dereference.
    for (const VenueInfo& v : venue_registry()) {
        if (v.trading_supported == 0) viewing = &v;
    }
    ASSERT_NE(viewing, nullptr);
    ConnectionProfile p = profile(8, std::string(viewing->id));
    // A name of its own shows that the refusal quotes the profile's name and not the venue's id.
    p.name = "Мой аккаунт";
    connect(&p, "k", "s");
    expect_refused(8, "торговля через Мой аккаунт! ещё не подключена");
}

TEST_F(ConnectConnectionTest, AReconnectLeavesOneClientAndAbortsTheOldStream) {
    const ConnectionProfile p = profile(9, "binance_usdm");
    connect(&p, "k1", "s1");
    connect(&p, "k2", "s2");
    ASSERT_EQ(state_.connection_clients.size(), 1u);
    EXPECT_EQ(state_.connection_clients.at(9).binance_client()->api_key, "k2");
    ASSERT_EQ(streams_.size(), 2u);
    // Waiting for the first stream to end also gives a wrongly aborted second one time to show up
    // in the next check.
    EXPECT_TRUE(eventually(*streams_[0].ended));
    EXPECT_FALSE(streams_[1].ended->load());
    EXPECT_EQ(state_.private_stream_tasks.size(), 1u);
    EXPECT_EQ(checks_.size(), 2u);
}

TEST_F(ConnectConnectionTest, DisconnectingDropsTheClientAndAbortsItsStream) {
    const ConnectionProfile p = profile(10, "bybit_linear");
    connect(&p, "k", "s");
    disconnect_connection(state_, 10);
    EXPECT_TRUE(state_.connection_clients.empty());
    EXPECT_TRUE(state_.private_stream_tasks.empty());
    ASSERT_EQ(streams_.size(), 1u);
    EXPECT_TRUE(eventually(*streams_[0].ended));
}

TEST_F(ConnectConnectionTest, TheKeyCheckWritesItsLineToTheLogAndTheStatus) {
    const ConnectionProfile p = profile(11, "binance_usdm");
    // Only verify_keys is taken from the defaults; the private stream stays with the recording
    // starter. The function passed in answers in place of the venue.
    state_.starters.verify_keys =
        default_connect_starters({}, [](ConnectionClient) -> asio::awaitable<std::vector<std::string>> {
            co_return std::vector<std::string>{"Binance: ключи приняты, режим позиций односторонний"};
        }).verify_keys;
    connect(&p, "k", "s");
    // Joining waits until the check has written its line. It also needs the handle to stay in the
    // map after the task is done, or at() would throw.
    state_.key_check_tasks.at(11).join();
    EXPECT_EQ(logged(), std::vector<std::string>{"Binance: ключи приняты, режим позиций односторонний"});
    EXPECT_EQ(state_.status->get(11), "Binance: ключи приняты, режим позиций односторонний");
}

TEST_F(ConnectConnectionTest, DisconnectingAbortsAKeyCheckStillWaitingForTheVenue) {
    const ConnectionProfile p = profile(12, "binance_usdm");
    auto ended = std::make_shared<std::atomic<bool>>(false);
    state_.starters.verify_keys =
        default_connect_starters({}, [ended](ConnectionClient) -> asio::awaitable<std::vector<std::string>> {
            // Holds the check as a venue that does not answer would, until the disconnect aborts
            // it; the text after it must not reach the log.
            co_await wait_until_aborted(ended);
            co_return std::vector<std::string>{"too late"};
        }).verify_keys;
    connect(&p, "k", "s");
    disconnect_connection(state_, 12);
    EXPECT_TRUE(eventually(*ended));
    EXPECT_TRUE(state_.key_check_tasks.empty());
    // The absence of a line cannot be waited for, so a check that ignored the abort gets 20 ms to
    // give itself away.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(logged().empty());
}

}  // namespace
}  // namespace dudovevo
