#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dudovevo {

// Text forms that the venue signers build their inputs and headers from; a venue accepts a signature
// only when every byte matches, so each is exact and none fails.

using ParamPair = std::pair<std::string, std::string>;

// Letters, digits and "-._~" kept; every other byte "%XX" in upper-case hex.
std::string percent_encode_unreserved(std::string_view text);
// YYYY-MM-DDTHH:MM:SS.mmmZ, UTC.
std::string iso_timestamp_ms(std::int64_t ms);

// Keys and values concatenated in key order, no quotes or separators (the cdc "params" form).
std::string canonical_json_text(const boost::json::value& v);
// "{:.8}" with trailing zeros and point removed; "0" for anything that rounds to zero.
std::string wire_decimal_text(double d);
std::vector<std::string> format_param_pairs(const std::vector<ParamPair>& pairs);
std::string concat_param_pairs(const std::vector<ParamPair>& pairs);
// key=json_text(value) for each member of a JSON object in key order; nothing for other values.
std::vector<std::string> query_pairs_of(const boost::json::value& body);
std::vector<ParamPair> split_query_pairs(std::string_view query);
std::vector<std::string> split_query_pieces(std::string_view query);

}  // namespace dudovevo
