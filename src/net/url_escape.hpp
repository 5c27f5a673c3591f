#pragma once

#include <string>
#include <string_view>

namespace dudovevo {

// Callers hand the signers queries and paths with symbols and user texts as typed. Bytes that cannot
// travel raw in a URL, or that a venue would read differently ('+' as a blank in a query), become
// "%XX"; everything already legal, and every existing "%XX", is kept, so escaping twice changes
// nothing and a query of plain symbols and numbers comes back as it was.
std::string escape_query_text(std::string_view query);
std::string escape_path_text(std::string_view path);

}  // namespace dudovevo
