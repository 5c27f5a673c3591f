#pragma once

#include <string>
#include <string_view>

namespace dudovevo {

// "BTC_KRW" -> "KRW-BTC": the part after the first "_", a dash, the part before it. The Korean
// venues name markets quote first. A text without "_" comes back unchanged.
std::string underscore_to_dash(std::string_view symbol);

// The bytes as UTF-8, each broken sequence (its lead byte and the continuation bytes that fitted)
// replaced by one U+FFFD, as common lossy decoders do. Overlong forms, surrogates and code points
// above U+10FFFF count as broken. Valid text comes back unchanged.
std::string utf8_lossy(std::string_view bytes);

// Whether the bytes are UTF-8 as utf8_lossy reads it, without a single broken sequence.
bool is_valid_utf8(std::string_view bytes);

// The text without the white space (ASCII and Unicode's) at both ends.
std::string_view trim_white_space(std::string_view text);

// The value of one hex digit of either case, or -1 for any other character.
int hex_value(char c);

// A DNS name as a resolver, a TLS name check and a proxy's CONNECT line all take it: letters, digits,
// '-' and '.', starting with a letter or a digit.
bool is_host_name(std::string_view text);

}  // namespace dudovevo
