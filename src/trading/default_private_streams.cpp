/*
 * Fills a PrivateStreams with the Bybit and Binance stream runs and touches no other member of it.
 */
#include "trading/default_private_streams.hpp"

#include "trading/binance_user_stream.hpp"
#include "trading/bybit_private_stream.hpp"

namespace dudovevo {

PrivateStreams default_private_streams() {
    PrivateStreams streams;
    streams.bybit = bybit_private_stream();
    streams.binance = binance_user_stream();
    return streams;
}

}  // namespace dudovevo
