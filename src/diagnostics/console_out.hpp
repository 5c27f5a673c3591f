#pragma once

#include <string_view>

namespace dudovevo {

// The console modes write to standard output in one write per piece, flushed, so what a step prints
// comes out as the step ends and pieces of two tasks never interleave inside a line.
void print_out(std::string_view text);
// `text` and a line end, in one write.
void print_line(std::string_view text);

}  // namespace dudovevo
