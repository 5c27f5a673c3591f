/*
 * Times two JSON paths: parsing a generated order book message and summing price times size over
 * it, and writing a ten-field object with write_json_sorted. Both inputs are built before the
 * timed loops, so only the JSON work is measured.
 */
#include <benchmark/benchmark.h>

#include <boost/json/value.hpp>
#include <string>

#include "core/json.hpp"

namespace dudovevo {
namespace {

// A depth message as the venues send it: 50 levels a side, prices and sizes as numeric text.
std::string depth_message(int levels) {
    std::string out = R"({"lastUpdateId":81234567890,"E":1718000000123,"bids":[)";
    for (int i = 0; i < levels; ++i) {
        if (i > 0) out += ',';
        // Bids step down by one from 65000.1 and sizes repeat every seven levels: i = 0 gives
        // ["65000.1","1.532"], i = 7 gives ["64993.1","1.532"].
        out += "[\"" + std::to_string(65000 - i) + ".1\",\"" + std::to_string(1 + i % 7) + ".532\"]";
    }
    out += R"(],"asks":[)";
    for (int i = 0; i < levels; ++i) {
        if (i > 0) out += ',';
        out += "[\"" + std::to_string(65001 + i) + ".2\",\"0." + std::to_string(100 + i) + "\"]";
    }
    out += "]}";
    return out;
}

double read_side(const boost::json::value* side) {
    double total = 0.0;
    // A null or non-array side counts as 0.
    if (side == nullptr || !side->is_array()) return total;
    for (const auto& level : side->get_array()) {
        // Guards the indexing of entries 0 and 1 below.
        if (!level.is_array() || level.get_array().size() < 2) continue;
        total += json_number(level.get_array()[0]) * json_number(level.get_array()[1]);
    }
    return total;
}

void BM_ParseDepth50(benchmark::State& state) {
    const std::string text = depth_message(50);
    for (auto _ : state) {
        auto v = parse_json(text);
        if (!v) {
            state.SkipWithError(v.error().text.c_str());
            break;
        }
        // Kept inside the loop so that member lookup and number conversion are timed along with
        // the parse.
        double notional = read_side(json_member(*v, "bids")) + read_side(json_member(*v, "asks"));
        benchmark::DoNotOptimize(notional);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDepth50);

// An order request body: the size of object the signers write.
void BM_WriteSorted10(benchmark::State& state) {
    // Keys go in out of alphabetical order, which leaves the writer real sorting to do.
    boost::json::object o;
    o["symbol"] = "BTCUSDT";
    o["side"] = "BUY";
    o["type"] = "LIMIT";
    o["timeInForce"] = "GTC";
    o["price"] = "65000.1";
    o["quantity"] = 0.0015;
    o["reduceOnly"] = false;
    o["timestamp"] = 1718000000123;
    o["recvWindow"] = 5000;
    o["newClientOrderId"] = "pending-1718000000123";
    const boost::json::value v(std::move(o));
    for (auto _ : state) {
        std::string out = write_json_sorted(v);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WriteSorted10);

}  // namespace
}  // namespace dudovevo
