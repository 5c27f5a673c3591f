#include "core/wipe.hpp"

#include <openssl/crypto.h>

#include <boost/json/string.hpp>

namespace dudovevo {

void wipe_text(std::string& text) {
    // Grown to the capacity first, so the bytes after the end (an earlier, longer value) go as well.
    text.resize(text.capacity());
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

void wipe_bytes(void* data, std::size_t size) { OPENSSL_cleanse(data, size); }

void wipe_json_texts(boost::json::value& value) {
    if (value.is_string()) {
        boost::json::string& text = value.get_string();
        text.resize(text.capacity());
        OPENSSL_cleanse(text.data(), text.size());
        text.clear();
    } else if (value.is_object()) {
        for (auto& member : value.get_object()) wipe_json_texts(member.value());
    } else if (value.is_array()) {
        for (auto& item : value.get_array()) wipe_json_texts(item);
    }
}

}  // namespace dudovevo
