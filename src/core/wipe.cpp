#include "core/wipe.hpp"

#include <openssl/crypto.h>

namespace dudovevo {

void wipe_text(std::string& text) {
    // Grown to the capacity first, so the bytes after the end (an earlier, longer value) go as well.
    text.resize(text.capacity());
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

void wipe_bytes(void* data, std::size_t size) { OPENSSL_cleanse(data, size); }

}  // namespace dudovevo
