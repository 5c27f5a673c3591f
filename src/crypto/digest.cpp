/*
 * Computes hashes and keyed HMAC signatures with OpenSSL, returning raw bytes. Each public
 * function only picks the algorithm; two shared helpers do the work by filling a buffer of the
 * largest digest size and cutting it to the length OpenSSL reports.
 */
#include "crypto/digest.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "crypto/hex.hpp"

namespace dudovevo {

namespace {

Bytes digest(const EVP_MD* md, std::string_view data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    static constexpr char kEmpty = 0;
    // An empty view may carry a null pointer, so a static byte takes its place; with size 0 it is
    // never read.
    EVP_Digest(data.empty() ? &kEmpty : data.data(), data.size(), out.data(), &len, md, nullptr);
    out.resize(len);
    return out;
}

Bytes hmac(const EVP_MD* md, std::string_view key, std::string_view message) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    // HMAC() takes a null key pointer as "no key" and fails; an empty key must still sign.
    static constexpr unsigned char kEmpty = 0;
    // The length passed is still 0, so the substitute byte does not become part of the key.
    const void* key_ptr = key.empty() ? static_cast<const void*>(&kEmpty) : key.data();
    const auto* data = message.empty() ? &kEmpty : reinterpret_cast<const unsigned char*>(message.data());
    if (HMAC(md, key_ptr, static_cast<int>(key.size()), data, message.size(), out.data(), &len) == nullptr) {
        // A failed call gives an empty result instead of an exception, so an empty return means
        // that no signature was made.
        len = 0;
    }
    out.resize(len);
    return out;
}

}  // namespace

Bytes sha256(std::string_view data) { return digest(EVP_sha256(), data); }
Bytes sha512(std::string_view data) { return digest(EVP_sha512(), data); }
Bytes md5(std::string_view data) { return digest(EVP_md5(), data); }

Bytes hmac_sha256(std::string_view key, std::string_view message) { return hmac(EVP_sha256(), key, message); }
Bytes hmac_sha384(std::string_view key, std::string_view message) { return hmac(EVP_sha384(), key, message); }
Bytes hmac_sha512(std::string_view key, std::string_view message) { return hmac(EVP_sha512(), key, message); }

std::string hmac_sha256_hex(std::string_view key, std::string_view message) {
    return to_hex_lower(hmac_sha256(key, message));
}

}  // namespace dudovevo
