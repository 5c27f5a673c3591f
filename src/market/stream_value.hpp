#pragma once

// Stream messages are read from simdjson's DOM; only the files that read them include simdjson.h,
// the rest see the name.
namespace simdjson::dom {
class element;
class array;
}  // namespace simdjson::dom

namespace dudovevo {

using StreamValue = simdjson::dom::element;

}  // namespace dudovevo
