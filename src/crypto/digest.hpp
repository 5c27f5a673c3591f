#pragma once

#include <string>
#include <string_view>

#include "crypto/bytes.hpp"

namespace dudovevo {

// Raw digests (OpenSSL). A venue accepts a signature only when every byte matches, so none fails.
Bytes sha256(std::string_view data);
Bytes sha512(std::string_view data);
Bytes md5(std::string_view data);
Bytes hmac_sha256(std::string_view key, std::string_view message);
Bytes hmac_sha384(std::string_view key, std::string_view message);
Bytes hmac_sha512(std::string_view key, std::string_view message);
std::string hmac_sha256_hex(std::string_view key, std::string_view message);

}  // namespace dudovevo
