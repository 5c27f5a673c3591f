/*
 * Filters a parsed JSON market list down to the names that start with "KRW-", lazily and without
 * building a second list. The range and its iterators hold raw pointers into the JSON array, so
 * the document must outlive them and stay unchanged.
 */
#include "venues/upbit_markets.hpp"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>
#include <string_view>

#include "core/json.hpp"

namespace dudovevo {

namespace {

namespace json = boost::json;

// Byte-wise and case-sensitive: UpBit writes its quote currencies in upper case.
const json::string* krw_market(const json::value& element) {
    const json::value* market = json_member(element, "market");
    if (!market || !market->is_string()) return nullptr;
    const json::string& text = market->get_string();
    return std::string_view(text).starts_with("KRW-") ? &text : nullptr;
}

}  // namespace

UpbitKrwMarkets::iterator::iterator(const json::value* pos, const json::value* end) : pos_(pos), end_(end) {
    // The iterator rests only on a passing element or on the end; operator* relies on this and
    // must not be used at the end.
    skip_others();
}

void UpbitKrwMarkets::iterator::skip_others() {
    while (pos_ != end_ && !krw_market(*pos_)) ++pos_;
}

std::string UpbitKrwMarkets::iterator::operator*() const { return std::string(*krw_market(*pos_)); }

UpbitKrwMarkets::iterator& UpbitKrwMarkets::iterator::operator++() {
    // Steps off the current match first, or skip_others would stay on it. With ["BTC-ETH",
    // "KRW-BTC", "USDT-XRP", "KRW-ETH"] the walk goes from index 1 to 3.
    ++pos_;
    skip_others();
    return *this;
}

UpbitKrwMarkets::iterator UpbitKrwMarkets::iterator::operator++(int) {
    iterator before = *this;
    ++*this;
    return before;
}

UpbitKrwMarkets::UpbitKrwMarkets(const json::value& list) {
    if (!list.is_array()) return;
    const json::array& a = list.get_array();
    first_ = a.data();
    last_ = a.data() + a.size();
}

UpbitKrwMarkets upbit_krw_markets(const json::value& list) { return UpbitKrwMarkets(list); }

}  // namespace dudovevo
