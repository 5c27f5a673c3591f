#include "core/json_pretty.hpp"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <vector>

#include "core/json.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

void new_line(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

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
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& e : a) {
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
            std::vector<const json::key_value_pair*> members;
            members.reserve(o.size());
            for (const auto& kv : o) members.push_back(&kv);
            std::sort(members.begin(), members.end(),
                      [](const auto* a, const auto* b) { return a->key() < b->key(); });
            out += '{';
            bool first = true;
            for (const auto* kv : members) {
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
