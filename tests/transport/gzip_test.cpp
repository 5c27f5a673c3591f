/*
 * Tests gunzip and gunzip_frame on input built by gzip_bytes and then damaged, joined or swapped
 * for other formats. gunzip must name the reason for a refusal and stop at the caller's output
 * cap, while gunzip_frame gives either the whole text or nothing.
 */
#include "transport/gzip.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/loopback_gzip.hpp"

namespace dudovevo {
namespace {

// Turns a failure into text too, so a failed decode shows its reason in the comparison instead of
// dereferencing an empty result.
std::string text_of(const Result<std::string>& r) { return r ? *r : "error: " + r.error().text; }

TEST(GunzipTest, DecodesWhatGzipWrote) {
    const std::string long_text(200'000, 'q');  // more than one output chunk
    const std::string cyrillic = "работает · внешний IP";
    struct Case {
        const char* name;
        std::string compressed;
        std::string plain;
    };
    const Case cases[] = {
        {"short", gzip_bytes(R"({"ip":"1.2.3.4"})"), R"({"ip":"1.2.3.4"})"},
        {"empty content", gzip_bytes(""), ""},
        {"long", gzip_bytes(long_text), long_text},
        {"utf-8", gzip_bytes(cyrillic), cyrillic},
        {"two members back to back", gzip_bytes("first ") + gzip_bytes("second"), "first second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_of(gunzip(c.compressed, 1 << 20)), c.plain);
    }
}

TEST(GunzipTest, RefusesDamagedOrForeignBytes) {
    const std::string good = gzip_bytes("some content that compresses");
    std::string bad_crc = good;
    // Index size - 5 is the last CRC byte. The four bytes after it hold the length and stay right,
    // so just the checksum disagrees.
    bad_crc[bad_crc.size() - 5] ^= 0x01;  // the trailer's CRC-32 starts 8 bytes from the end
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // start of the text
    };
    // Two byte strings state their lengths (8 and 27) because they contain zero bytes, where a
    // plain C string would end.
    const Case cases[] = {
        {"not gzip", "plain text", "not gzip data"},
        {"empty", "", "not gzip data"},
        {"zlib, not gzip", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8), "not gzip data"},
        {"truncated", good.substr(0, good.size() - 6), "corrupt gzip data: truncated"},
        {"header only", good.substr(0, 10), "corrupt gzip data: truncated"},
        {"wrong checksum", bad_crc, "corrupt gzip data: "},
        {"junk after the stream", good + "junk", "corrupt gzip data: bytes after the end of the stream"},
        {"garbage after the magic", std::string("\x1f\x8b\x08\x00garbage garbage garbage", 27),
         "corrupt gzip data: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = gunzip(c.bytes, 1 << 20);
        ASSERT_FALSE(r) << *r;
        EXPECT_TRUE(r.error().text.starts_with(c.error)) << r.error().text;
    }
}

TEST(GunzipTest, StopsAtTheOutputCap) {
    const std::string bomb = gzip_bytes(std::string(10'000'000, '\0'));
    ASSERT_LT(bomb.size(), 20'000u);
    // The cap is inclusive: 10,000,000 bytes pass under a cap of 10,000,000, and a cap one byte
    // lower refuses the same input.
    EXPECT_EQ(gunzip(bomb, 10'000'000).value().size(), 10'000'000u);
    const auto capped = gunzip(bomb, 9'999'999);
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.error().text, "gzip output over 9999999 bytes");
}

TEST(GunzipFrameTest, TextOnlyFromWholeUtf8Gzip) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;
    };
    const std::string json = R"({"ch":"market.btcusdt.depth.step0","tick":{"bids":[]}})";
    const std::string gz = gzip_bytes(json);
    // The truncated frame lacks just the four length bytes of its trailer, so all its text is
    // present and it must still be refused. The byte FF cannot occur in UTF-8, so that frame fails
    // after a good decompression.
    const Case cases[] = {
        {"gzip JSON", gz, json},
        {"gzip Cyrillic", gzip_bytes("стакан"), "стакан"},
        {"plain JSON is not gzip", json, std::nullopt},
        {"truncated", gz.substr(0, gz.size() - 4), std::nullopt},
        {"gzip of broken UTF-8", gzip_bytes("ok\xFF"), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gunzip_frame(c.bytes), c.text);
    }
}

}  // namespace
}  // namespace dudovevo
