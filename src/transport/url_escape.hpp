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

// One value typed by the user, such as a symbol in a query or a path segment: every byte but the
// unreserved ones becomes "%XX" ('%', '/', '?', '&', '=' and '@' included), so it can only ever
// stand for itself. Plain symbols come back unchanged.
std::string escape_url_value(std::string_view value);

}  // namespace dudovevo
