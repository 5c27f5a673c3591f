#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dudovevo {

// Text and byte forms that the venue signers build their inputs and headers from; a venue accepts a
// signature only when every byte matches, so each is exact and none fails.

using Bytes = std::vector<std::uint8_t>;
using ParamPair = std::pair<std::string, std::string>;

std::string to_hex_lower(std::span<const std::uint8_t> bytes);
std::string to_hex_lower(std::string_view bytes);
std::string encode_base64(std::span<const std::uint8_t> bytes);
std::string encode_base64(std::string_view bytes);
std::string base64_url_safe(std::span<const std::uint8_t> bytes);
std::string base64_url_safe(std::string_view bytes);
// Skips every byte that is no base64 digit of either alphabet; never fails.
Bytes decode_base64_lenient(std::string_view text);
// Letters, digits and "-._~" kept; every other byte "%XX" in upper-case hex.
std::string percent_encode_unreserved(std::string_view text);
// YYYY-MM-DDTHH:MM:SS.mmmZ, UTC.
std::string iso_timestamp_ms(std::int64_t ms);

// Raw digests (OpenSSL).
Bytes sha256(std::string_view data);
Bytes sha512(std::string_view data);
Bytes md5(std::string_view data);
Bytes hmac_sha256(std::string_view key, std::string_view message);
Bytes hmac_sha384(std::string_view key, std::string_view message);
Bytes hmac_sha512(std::string_view key, std::string_view message);
std::string hmac_sha256_hex(std::string_view key, std::string_view message);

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
