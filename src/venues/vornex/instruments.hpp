#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.hpp"
#include "core/result.hpp"
#include "venues/instrument_catalog.hpp"
#include "venues/vornex/web_access.hpp"

namespace dudovevo::vornex {

// The public form of the futures-symbol request for one business type ("USDT", "USDC"), on a fresh
// client of the vornex venue (its proxy applies); the body, or "HTTP {}" on a status outside 2xx.
boost::asio::awaitable<Result<std::string>> fetch_instruments(std::string business_type);

// Appends one row per element of "data"."futuresSymbol" that has a text "symbolId"; a body that is
// not usable adds nothing.
void parse_instruments(std::string_view body, std::vector<InstrumentInfo>& rows);

// "0.1,1, 10 ,,100" gives 0.1, 1, 10, 100.
std::vector<std::string> split_price_steps(std::string_view digit_merge);

// Both business types, through the web session when there is one and publicly when that fails;
// merged, one row per symbol (the USDT one first), into the catalogue's vornex rows.
boost::asio::awaitable<void> load_instruments(std::shared_ptr<VornexWebAccess> web,
                                              std::shared_ptr<LogBuffer> log,
                                              std::shared_ptr<InstrumentCatalog> catalog);

}  // namespace dudovevo::vornex
