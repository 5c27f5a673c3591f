/*
 * Handles secp256k1 wallet keys: parsing them from hex, signing 32-byte digests, and deriving
 * addresses either from a key or from a signature. parse_wallet_key is the gate where the range of
 * a key is checked, and signing and address derivation rely on that. Both address routes end in
 * address_of, so a signature made by a key recovers to the same address that wallet_address gives.
 */
#include "crypto/secp256k1_signer.hpp"

#include <secp256k1.h>
#include <secp256k1_recovery.h>

#include <cstring>

#include "core/text.hpp"
#include "crypto/hex.hpp"

namespace dudovevo {

namespace {

// Created once and only read afterwards, which the library allows from any thread.
const secp256k1_context* context() {
    static secp256k1_context* const ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    return ctx;
}

EthAddress address_of(const secp256k1_pubkey& pubkey) {
    // The uncompressed form takes 65 bytes: a one-byte tag, then x and y of 32 bytes each.
    std::array<std::uint8_t, 65> raw{};
    std::size_t len = raw.size();
    secp256k1_ec_pubkey_serialize(context(), raw.data(), &len, &pubkey, SECP256K1_EC_UNCOMPRESSED);
    const Digest32 hash = keccak256(std::span(raw).subspan(1));
    EthAddress out{};
    // Skipping 12 of the 32 hash bytes leaves exactly the 20 of an address.
    std::memcpy(out.data(), hash.data() + 12, out.size());
    return out;
}

}  // namespace

std::optional<WalletKey> parse_wallet_key(std::string_view text) {
    text = trim_white_space(text);
    // A key pasted next to one already prefixed may carry the prefix more than once.
    while (text.starts_with("0x")) text.remove_prefix(2);
    if (text.size() != 64) return std::nullopt;
    WalletKey key;
    for (std::size_t i = 0; i < 32; ++i) {
        const int hi = hex_value(text[2 * i]);
        const int lo = hex_value(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one byte, most significant first: "1f" gives 1 * 16 + 15 = 31.
        key.secret[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    // Zero and values not below the curve's order are well-formed hex but no usable keys, so they
    // are refused here.
    if (secp256k1_ec_seckey_verify(context(), key.secret.data()) != 1) return std::nullopt;
    return key;
}

Result<RecoverableSignature> sign_digest(const WalletKey& key, const Digest32& digest) {
    secp256k1_ecdsa_recoverable_signature sig;
    // A null nonce function selects RFC 6979; the library always emits low s.
    if (secp256k1_ecdsa_sign_recoverable(context(), &sig, digest.data(), key.secret.data(), nullptr,
                                         nullptr) != 1) {
        return Error{"secp256k1: не удалось подписать"};
    }
    // The compact form is r followed by s, 32 bytes each, with the recovery id kept apart from
    // them.
    std::array<std::uint8_t, 64> compact{};
    int recid = 0;
    secp256k1_ecdsa_recoverable_signature_serialize_compact(context(), compact.data(), &recid, &sig);
    RecoverableSignature out;
    std::memcpy(out.r.data(), compact.data(), 32);
    std::memcpy(out.s.data(), compact.data() + 32, 32);
    out.recovery_id = recid;
    return out;
}

EthAddress wallet_address(const WalletKey& key) {
    secp256k1_pubkey pubkey;
    // Cannot fail: the key was verified when it was parsed.
    if (secp256k1_ec_pubkey_create(context(), &pubkey, key.secret.data()) != 1) return EthAddress{};
    return address_of(pubkey);
}

Result<EthAddress> recover_address(const Digest32& digest, const RecoverableSignature& signature) {
    std::array<std::uint8_t, 64> compact{};
    std::memcpy(compact.data(), signature.r.data(), 32);
    std::memcpy(compact.data() + 32, signature.s.data(), 32);
    secp256k1_ecdsa_recoverable_signature sig;
    if (secp256k1_ecdsa_recoverable_signature_parse_compact(context(), &sig, compact.data(),
                                                            signature.recovery_id) != 1) {
        return Error{"secp256k1: неверная подпись"};
    }
    secp256k1_pubkey pubkey;
    // Success does not prove who signed: a different digest will usually recover some other
    // address, so the caller has to compare the result with the one it expects.
    if (secp256k1_ecdsa_recover(context(), &pubkey, &sig, digest.data()) != 1) {
        return Error{"secp256k1: ключ не восстанавливается"};
    }
    return address_of(pubkey);
}

std::string address_text(const EthAddress& address) { return prefixed_hex(address); }

}  // namespace dudovevo
