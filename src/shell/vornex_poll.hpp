#pragma once

namespace dudovevo {

struct DudovevoApp;

// Starts the poll of the open orders and positions of the first switched-on Vornex connection,
// while there is a web client and its session is believed live.
void start_vornex_poll(DudovevoApp& app);

}  // namespace dudovevo
