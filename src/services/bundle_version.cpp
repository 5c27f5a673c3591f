/*
 * Reads the short version string from a bundle's Info.plist with libplist, giving none at the
 * first check that fails.
 */
#include "services/bundle_version.hpp"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

#include "core/file_io.hpp"

namespace dudovevo {

namespace {

// An Info.plist is a few kilobytes; anything much larger is not one.
constexpr std::size_t kMaxInfoPlist = 1024 * 1024;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

}  // namespace

std::optional<std::string> bundle_short_version(const std::filesystem::path& bundle) {
    const std::filesystem::path file = bundle / "Contents" / "Info.plist";
    std::error_code ec;
    // symlink_status does not follow links, so a plist that is itself a symlink is refused.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    const std::optional<std::string> bytes = read_file(file);
    // The size cap also keeps the cast to 32 bits below lossless.
    if (!bytes || bytes->empty() || bytes->size() > kMaxInfoPlist) return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &raw);
    // Owns the whole tree; the item fetched below is borrowed from it and must not be freed
    // separately.
    const std::unique_ptr<void, PlistFree> root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;
    plist_t item = plist_dict_get_item(root.get(), "CFBundleShortVersionString");
    if (item == nullptr || plist_get_node_type(item) != PLIST_STRING) return std::nullopt;
    char* text = nullptr;
    plist_get_string_val(item, &text);
    if (text == nullptr) return std::nullopt;
    std::string out(text);
    // The string getter hands out an allocated copy that the caller has to free.
    std::free(text);
    return out;
}

}  // namespace dudovevo
