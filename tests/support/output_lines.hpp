#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace dudovevo {

// What a console mode printed, one entry a line, without the line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace dudovevo
