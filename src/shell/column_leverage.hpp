#pragma once

namespace dudovevo {

struct DudovevoApp;

// Once per frame: every column of a trading venue with a symbol and a connected client that may trade
// now sends its leverage when it differs from the value the venue accepted last for that connection
// and symbol, one value in flight at a time.
void sync_column_leverage(DudovevoApp& app);

}  // namespace dudovevo
