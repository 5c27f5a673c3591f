/*
 * Makes the material that release tests need: a fresh signing key, digests, zip archives in memory
 * and bundle folders on disk. bundle_entries lists a new release, make_zip turns such a list into
 * bytes, and the digest and signing helpers work on bytes like these, while write_bundle lays out
 * an installed copy directly. tree_digest reduces a folder to one string, so calls before and
 * after an operation can be compared. Failures to generate a key or to open, fill or close an
 * archive are thrown as std::runtime_error.
 */
#include "services/release_kit.hpp"

#include <openssl/evp.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "crypto/digest.hpp"
#include "crypto/hex.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

EVP_PKEY* pkey(void* p) { return static_cast<EVP_PKEY*>(p); }

}  // namespace

ReleaseKey::ReleaseKey() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* made = nullptr;
    if (ctx == nullptr || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &made) != 1) {
        throw std::runtime_error("ed25519 keygen failed");
    }
    EVP_PKEY_CTX_free(ctx);
    key_ = made;
    unsigned char raw[32];
    // On input the size is the room in raw, on return the bytes written; an Ed25519 public key has
    // 32, which gives 64 hex digits.
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(made, raw, &size);
    public_hex_ = to_hex_lower(std::string_view(reinterpret_cast<const char*>(raw), size));
}

ReleaseKey::~ReleaseKey() { EVP_PKEY_free(pkey(key_)); }

std::string ReleaseKey::sign_hex(const std::string& message) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    // Ed25519 hashes the message itself, so the digest type must be null and the message goes in
    // whole through one EVP_DigestSign call, not in pieces.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, pkey(key_));
    EVP_DigestSign(ctx, signature, &size, reinterpret_cast<const unsigned char*>(message.data()),
                   message.size());
    EVP_MD_CTX_free(ctx);
    return to_hex_lower(std::string_view(reinterpret_cast<const char*>(signature), size));
}

std::string sha256_raw(const std::string& bytes) {
    const Bytes d = sha256(bytes);
    return std::string(d.begin(), d.end());
}

std::string sha256_hex(const std::string& bytes) { return to_hex_lower(sha256(bytes)); }

std::string make_zip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the buffer; this extra one keeps the bytes
    // readable afterwards and is dropped by zip_source_free at the end.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open_from_source failed");
    for (const ZipEntry& e : entries) {
        zip_int64_t index = -1;
        unsigned kind = 0100000;
        if (e.kind == ZipEntry::Kind::Folder) {
            index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
            kind = 0040000;
        } else {
            // libzip reads the bytes when the archive is closed and frees them then.
            void* copy = std::malloc(e.content.size() + 1);
            std::memcpy(copy, e.content.data(), e.content.size());
            zip_source_t* source = zip_source_buffer(archive, copy, e.content.size(), 1);
            index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (e.kind == ZipEntry::Kind::Symlink) kind = 0120000;
        }
        if (index < 0) throw std::runtime_error("zip add failed: " + e.name);
        // The Unix mode sits in the upper 16 bits of the external attributes: an executable file
        // is 0100000 | 0755 = 0100755, or 0x81ED, stored as 0x81ED0000. Without the type bits a
        // symlink would look like a plain file holding its target.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>((kind | e.mode) << 16));
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    // The finished archive is read back like a file: seek to the end to learn its size, then
    // return to the start, or the read would find nothing.
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string out(static_cast<std::size_t>(size), '\0');
    zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

std::string info_plist(const std::string& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n"
           "<key>CFBundleName</key><string>Kestrix Dudovevo</string>\n"
           "<key>CFBundleShortVersionString</key><string>" +
           version + "</string>\n</dict></plist>\n";
}

std::vector<ZipEntry> bundle_entries(const std::string& name, const std::string& version,
                                     const std::string& executable) {
    std::vector<ZipEntry> out{
        {name + "/", "", 0755, ZipEntry::Kind::Folder},
        {name + "/Contents/", "", 0755, ZipEntry::Kind::Folder},
        {name + "/Contents/MacOS/", "", 0755, ZipEntry::Kind::Folder},
        {name + "/Contents/MacOS/" + executable, "#!/bin/sh\necho new " + version + "\n", 0755},
        {name + "/Contents/Resources/readme.txt", "version " + version, 0644},
    };
    // Only the plist depends on this; the script and the readme are added either way, with an
    // empty version in their text.
    if (!version.empty()) out.push_back({name + "/Contents/Info.plist", info_plist(version), 0644});
    return out;
}

// The script prints "old" where bundle_entries writes "new", so the two programs differ even at
// the same version. Unlike there, an empty version still gives an Info.plist.
void write_bundle(const fs::path& bundle, const std::string& version, const std::string& marker,
                  const std::string& executable) {
    fs::create_directories(bundle / "Contents" / "MacOS");
    const fs::path exe = bundle / "Contents" / "MacOS" / executable;
    std::ofstream(exe) << "#!/bin/sh\necho old " << version << "\n";
    fs::permissions(exe, fs::perms(0755));
    std::ofstream(bundle / "Contents" / "Info.plist") << info_plist(version);
    std::ofstream(bundle / "Contents" / "marker.txt") << marker;
}

std::string tree_digest(const fs::path& root) {
    std::map<std::string, std::string> items;
    std::error_code ec;
    // This is no 64-digit digest, so a missing root cannot be mistaken for an empty folder, which
    // gives the digest of an empty text. symlink_status makes a dangling link count as present.
    if (!fs::exists(fs::symlink_status(root, ec))) return "absent";
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const fs::file_status st = fs::symlink_status(p);
        std::ostringstream item;
        item << static_cast<int>(st.type()) << ' ' << static_cast<unsigned>(st.permissions()) << ' ';
        if (fs::is_symlink(st)) {
            item << fs::read_symlink(p).string();
        } else if (fs::is_regular_file(st)) {
            std::ifstream in(p, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            item << sha256_hex(content.str());
        }
        items[fs::relative(p, root).string()] = item.str();
    }
    std::string all;
    // The map yields its items sorted by key, so the order in which the system lists a folder does
    // not affect the result.
    for (const auto& [name, item] : items) all += name + "\t" + item + "\n";
    return sha256_hex(all);
}

}  // namespace dudovevo
