#pragma once

#include <string>
#include <vector>

#include "ladder/column_ui_result.hpp"

namespace dudovevo {

struct DudovevoApp;

// The two columns of the window start on the first switched-on connection: the first with the
// command line's symbol and step, the second empty.
void open_first_columns(DudovevoApp& app, std::string symbol, std::string step_text);

// What the columns returned this frame, in column order: instrument, compression, orders, cancels,
// connection; then at most one closed column.
void apply_column_results(DudovevoApp& app, std::vector<ColumnUiResult>& results);

// Once per frame after the results: columns finding their instrument in the catalogue, the top bar's
// requests, and the feeds of connections switched off or on again.
void column_housekeeping(DudovevoApp& app);

}  // namespace dudovevo
