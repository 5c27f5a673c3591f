#include "feeds/generic_stream_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/parse.hpp>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/venue_id.hpp"
#include "venues/arms_expect.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo::testing {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'500;

std::vector<VenueId> generic_venues() {
    std::vector<VenueId> out;
    for (const VenueId v : all_venues()) {
        if (traits(v).feed == FeedKind::Generic) out.push_back(v);
    }
    return out;
}

struct Fixture {
    std::string name;
    std::string text;
};

std::vector<Fixture> market_fixtures() {
    const auto root = std::filesystem::path(DUDOVEVO_TEST_DATA_DIR) / "market";
    std::vector<Fixture> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        out.push_back(
            {std::filesystem::relative(entry.path(), root).string(), read_file(entry.path()).value()});
    }
    std::sort(out.begin(), out.end(), [](const Fixture& a, const Fixture& b) { return a.name < b.name; });
    return out;
}

// The text through the reader and through Boost.JSON leaves equal books and replies.
void expect_read_alike(GenericStreamReader& reader, VenueId venue, const std::string& text,
                       BookState& by_reader, BookState& by_tree) {
    boost::system::error_code ec;
    const boost::json::value tree = boost::json::parse(text, ec);
    ASSERT_EQ(reader.read(text), !ec);
    if (ec) return;
    const auto reply = reader.apply(venue, by_reader, kNow);
    EXPECT_EQ(reply, parse_market_message(venue, tree, by_tree, kNow));
    expect_same_book(by_reader, by_tree);
}

// Every recorded message, applied in turn to one book per venue (each venue's snapshots, diffs and
// trades, and every other venue's messages as noise), reads the same through the reader, which
// leaves all but one to simdjson.
TEST(GenericStreamReader, FixturesLeaveTheBooksOfTheTree) {
    const auto fixtures = market_fixtures();
    ASSERT_GE(fixtures.size(), 24u);
    GenericStreamReader reader;
    for (const VenueId venue : generic_venues()) {
        BookState by_reader = seeded_book();
        BookState by_tree = seeded_book();
        for (const auto& f : fixtures) {
            SCOPED_TRACE(std::string(stored_id(venue)) + " " + f.name);
            expect_read_alike(reader, venue, f.text, by_reader, by_tree);
            // HTX trade ids pass 64 bits, which simdjson refuses.
            EXPECT_EQ(reader.read_by_tree(), f.name == "htx/trade_detail.json");
        }
    }
}

TEST(GenericStreamReader, GenericVenues) { EXPECT_EQ(generic_venues().size(), 37u); }

// Where the two parsers part: the reader must still read as Boost.JSON does.
TEST(GenericStreamReader, TextsWhereTheParsersDiffer) {
    struct Case {
        VenueId venue;
        const char* text;
        bool by_tree;  // Boost.JSON reads it (or refuses it) instead of simdjson
    };
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const Case cases[] = {
        // The last of two equal keys counts.
        {VenueId::OkxSwap,
         R"({"arg":{"channel":"books"},"action":"update","action":"snapshot","data":[{"bids":[["5","1"]],"asks":[]}]})",
         false},
        {VenueId::HtxSpot, R"({"ping":1,"ping":2})", false},
        {VenueId::CdcPerp, R"({"method":"public/heartbeat","id":7,"id":{"a":[1,2.5,"x",null,true]}})", false},
        // Integers past 64 bits, which simdjson refuses and Boost.JSON reads as doubles.
        {VenueId::HtxSpot, R"({"ping":18446744073709551616})", true},
        {VenueId::HtxSpot, R"({"ping":-9223372036854775809})", true},
        {VenueId::BitfinexSpot, R"([1,[100.5,1,18446744073709551616]])", true},
        // Numbers Boost.JSON rounds on its own way, or reads as infinity.
        {VenueId::BitfinexSpot, R"([1,[0.1000000000000000055511151231257827,1,2]])", true},
        {VenueId::BitfinexSpot, R"([1,[1e400,1,2]])", true},
        {VenueId::BitfinexSpot, R"([1,[12345.678e-30,1,2]])", true},
        {VenueId::BitfinexSpot, R"([1,[100.5,1,2.25e1]])", false},
        {VenueId::HtxSpot, R"({"ping":1.5e99999})", true},
        // Escaped surrogates, paired and not.
        {VenueId::LbankSpot, R"({"action":"ping","ping":"\ud83d\ude00"})", true},
        {VenueId::LbankSpot, R"({"action":"ping","ping":"\udc00"})", true},
        {VenueId::LbankSpot, R"({"action":"ping","ping":"\u00e9\n"})", false},
        // Nesting near Boost.JSON's limit, and trailing content.
        {VenueId::HtxSpot, deep.c_str(), true},
        {VenueId::HtxSpot, R"({"ping":1} x)", true},
        {VenueId::HtxSpot, "subscribed", true},
        {VenueId::HtxSpot, "", true},
        {VenueId::HtxSpot, "\xff", true},
        {VenueId::HtxSpot, "{\"ping\":\"\xc3\x28\"}", true},
    };
    GenericStreamReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BookState by_reader = seeded_book();
        BookState by_tree = seeded_book();
        expect_read_alike(reader, c.venue, c.text, by_reader, by_tree);
        EXPECT_EQ(reader.read_by_tree(), c.by_tree);
    }
}

}  // namespace
}  // namespace dudovevo::testing
