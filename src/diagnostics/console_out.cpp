/*
 * Both functions end in one fwrite and one flush; print_line joins the text and its newline
 * beforehand.
 */
#include "diagnostics/console_out.hpp"

#include <cstdio>
#include <string>

namespace dudovevo {

void print_out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void print_line(std::string_view text) {
    std::string line(text);
    line += '\n';
    print_out(line);
}

}  // namespace dudovevo
