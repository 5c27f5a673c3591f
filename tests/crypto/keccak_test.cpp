/*
 * Checks keccak256 on empty and on short text by comparing the digest in lower-case hex; the empty
 * row matters because there the whole block is padding, so a wrong padding byte shows at once.
 */
#include "crypto/keccak.hpp"

#include <gtest/gtest.h>

#include "crypto/hex.hpp"

namespace dudovevo {
namespace {

TEST(Keccak256, PublicVectors) {
    struct Case {
        std::string_view input;
        std::string_view digest;
    };
    // Ethereum's Keccak-256, which differs from SHA3-256 in its padding byte.
    const Case cases[] = {
        {"", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
        {"abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        const Digest32 digest = keccak256(c.input);
        EXPECT_EQ(to_hex_lower(std::span(digest)), c.digest);
    }
}

}  // namespace
}  // namespace dudovevo
