#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <string>

namespace dudovevo {

// Overwrites every byte the text's buffer holds (its spare capacity too) in a way the compiler
// keeps, then empties it: for passwords once they have been sent.
void wipe_text(std::string& text);

// The same for raw bytes, which stay where they are, zeroed.
void wipe_bytes(void* data, std::size_t size);

// Every text inside the JSON value (member values, array items) overwritten and emptied in place.
void wipe_json_texts(boost::json::value& value);

}  // namespace dudovevo
