/*
 * Filters a market list in place, without building a second list. The iterator rests on a KRW
 * market or on the end; its constructor and its increment both restore that by calling
 * skip_others().
 */
#include "venues/upbit/markets.hpp"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>
#include <string_view>

#include "core/json.hpp"

namespace dudovevo::upbit {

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

// The first element may be of another kind, so begin() may already stand further on.
KrwMarkets::iterator::iterator(const json::value* pos, const json::value* end) : pos_(pos), end_(end) {
    skip_others();
}

void KrwMarkets::iterator::skip_others() {
    while (pos_ != end_ && !krw_market(*pos_)) ++pos_;
}

// Relies on the resting rule: krw_market() is not null here, except at the end, which must not be
// dereferenced.
std::string KrwMarkets::iterator::operator*() const { return std::string(*krw_market(*pos_)); }

KrwMarkets::iterator& KrwMarkets::iterator::operator++() {
    ++pos_;
    skip_others();
    return *this;
}

KrwMarkets::iterator KrwMarkets::iterator::operator++(int) {
    iterator before = *this;
    ++*this;
    return before;
}

// Without an array both pointers stay null, so begin() equals end() and a loop does nothing.
KrwMarkets::KrwMarkets(const json::value& list) {
    if (!list.is_array()) return;
    const json::array& a = list.get_array();
    first_ = a.data();
    last_ = a.data() + a.size();
}

KrwMarkets krw_markets(const json::value& list) { return KrwMarkets(list); }

}  // namespace dudovevo::upbit
