/*
 * Checks Ed25519 signatures with OpenSSL, answering every refusal, from a wrong length to a failed
 * allocation, with plain false. Both public functions build the key through load_public_key, and
 * the unique_ptr deleters release the OpenSSL objects on each early return.
 */
#include "crypto/ed25519.hpp"

#include <openssl/evp.h>

#include <memory>

namespace dudovevo {

namespace {

constexpr std::size_t kPublicKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Returns null for a wrong length or when OpenSSL refuses the bytes, so callers need just one null
// test.
Pkey load_public_key(std::span<const std::uint8_t> public_key) {
    if (public_key.size() != kPublicKeySize) return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()));
}

}  // namespace

bool ed25519_public_key_usable(std::span<const std::uint8_t> public_key) {
    return load_public_key(public_key) != nullptr;
}

bool ed25519_verify(std::span<const std::uint8_t> public_key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature) {
    if (signature.size() != kSignatureSize) return false;
    const Pkey key = load_public_key(public_key);
    if (!key) return false;
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // An empty message still needs a valid pointer.
    static constexpr std::uint8_t kEmpty = 0;
    const std::uint8_t* data = message.empty() ? &kEmpty : message.data();
    // Ed25519 has no streaming verify, so the whole message goes in one call. Only 1 means a
    // match; other results cover mismatches and errors alike.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data, message.size()) == 1;
}

}  // namespace dudovevo
