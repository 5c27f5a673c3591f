/*
 * Writes a JSON value as indented text by walking it recursively and appending to one string.
 * Containers are laid out here with their members sorted, while scalars go through the compact
 * writer, so both writers print them alike.
 */
#include "core/json_pretty.hpp"

#include <boost/json/serialize.hpp>

#include "core/json.hpp"
#include "core/json_sorted_members.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

void new_line(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// Starts writing where the text currently ends; the caller has already placed the line break and
// indentation. `depth` is the level of the value's own brackets: its elements go one level deeper
// and the closing bracket returns to `depth`.
void write_pretty(const json::value& v, int depth, std::string& out) {
    switch (v.kind()) {
        case json::kind::null:
        case json::kind::bool_:
        case json::kind::int64:
        case json::kind::uint64:
        case json::kind::double_:
        case json::kind::string: out += write_json_sorted(v); return;
        case json::kind::array: {
            const json::array& a = v.get_array();
            if (a.empty()) {
                // Returned early, since the code below would put a line break between the
                // brackets.
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& e : a) {
                // The comma goes before each element but the first, so none trails the last.
                if (!first) out += ',';
                first = false;
                new_line(out, depth + 1);
                write_pretty(e, depth + 1, out);
            }
            new_line(out, depth);
            out += ']';
            return;
        }
        case json::kind::object: {
            const json::object& o = v.get_object();
            if (o.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto* kv : sorted_members(o)) {
                if (!first) out += ',';
                first = false;
                new_line(out, depth + 1);
                out += json::serialize(json::string_view(kv->key()));
                out += ": ";
                write_pretty(kv->value(), depth + 1, out);
            }
            new_line(out, depth);
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string write_json_pretty(const json::value& v) {
    std::string out;
    write_pretty(v, 0, out);
    return out;
}

}  // namespace dudovevo
