#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/runtime.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

// The probe's record from proxy text in any form parse_proxy_url reads: id 1, name "test", SOCKS5
// for a socks5:// or socks5h:// scheme and HTTP otherwise (no scheme included). None when the text
// does not read.
std::optional<ProxyRecord> parse_proxy_check_url(std::string_view text);

// Sends binance_usdm, and only it, through the record's proxy from now on, then prints three lines
// to standard output: the proxy check, a Binance USD-M REST request and a Binance USD-M stream.
// The proxy's password appears in none of them.
void run_proxy_check_mode(Runtime& rt, const ProxyRecord& record);

// `--proxy-check <proxy>`: args[0] is the option itself. Without readable proxy text it prints
// only the usage line. The exit status is always 0.
int proxy_check_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
