/*
 * Inflates gzip bytes in memory under a hard cap on the size of the result. The outer loop hands
 * zlib a slice of the input and the inner one drains the output through a fixed 32 KiB chunk until
 * that slice is used up. One zlib state serves the whole call and is reset between members. The
 * frame variant adds the WebSocket message limit and a UTF-8 check.
 */
#include "transport/gzip.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/text.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {
namespace {

bool starts_gzip(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
}

// Frees the zlib state however the decoding ends.
struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() {
        // 15 window bits plus 16: a gzip header and trailer, nothing else.
        ready = inflateInit2(&z, 15 + 16) == Z_OK;
    }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

// zlib leaves msg null for some failures, so a fixed text stands in.
Error corrupt(const z_stream& z) {
    return Error{std::string("corrupt gzip data: ") + (z.msg != nullptr ? z.msg : "bad stream")};
}

}  // namespace

Result<std::string> gunzip(std::string_view compressed, std::size_t max_output) {
    if (!starts_gzip(compressed)) return Error{"not gzip data"};
    Inflater inflater;
    if (!inflater.ready) return Error{"gzip decoder could not start"};
    z_stream& z = inflater.z;

    std::string out;
    std::array<char, 32 * 1024> chunk{};
    std::string_view input = compressed;
    while (true) {
        // zlib counts in uInt; feed very large inputs in slices.
        const auto slice = static_cast<uInt>(std::min<std::size_t>(input.size(), 1u << 30));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        z.avail_in = slice;
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk.data());
            z.avail_out = static_cast<uInt>(chunk.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return corrupt(z);
            const std::size_t produced = chunk.size() - z.avail_out;
            // Checked before the append, so out never grows past max_output. With a limit of 40000
            // and a full first chunk of 32768 bytes, the second may add 7232 at most.
            if (out.size() + produced > max_output) {
                return Error{"gzip output over " + std::to_string(max_output) + " bytes"};
            }
            out.append(chunk.data(), produced);
            // Z_BUF_ERROR with output room left means the input ran out mid-stream.
            if (rc == Z_BUF_ERROR && z.avail_out != 0) break;
        } while (rc != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
        // Drops only what zlib consumed: a 100-byte slice with 30 bytes left over advances by 70,
        // and those 30 must start the next member.
        input.remove_prefix(slice - z.avail_in);

        if (rc == Z_STREAM_END) {
            if (input.empty()) return out;
            // Another member follows; anything else after the trailer is damage.
            if (!starts_gzip(input)) return Error{"corrupt gzip data: bytes after the end of the stream"};
            if (inflateReset(&z) != Z_OK) return corrupt(z);
            continue;
        }
        // Input left at this point means the slice was capped, and the next pass continues the
        // same member.
        if (input.empty()) return Error{"corrupt gzip data: truncated"};
    }
}

std::optional<std::string> gunzip_frame(std::string_view bytes) {
    auto text = gunzip(bytes, kWsMessageMax);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

}  // namespace dudovevo
