#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dudovevo {

// An Ed25519 pair made at test time; the private half never leaves the object.
class ReleaseKey {
  public:
    ReleaseKey();
    ~ReleaseKey();
    ReleaseKey(const ReleaseKey&) = delete;
    ReleaseKey& operator=(const ReleaseKey&) = delete;

    const std::string& public_hex() const { return public_hex_; }
    // The signature of the bytes as 128 hex digits.
    std::string sign_hex(const std::string& message) const;

  private:
    void* key_ = nullptr;  // EVP_PKEY
    std::string public_hex_;
};

// SHA-256 of the bytes as 64 lower-case hex digits; the raw digest bytes.
std::string sha256_hex(const std::string& bytes);
std::string sha256_raw(const std::string& bytes);

// One entry of a test zip.
struct ZipEntry {
    enum class Kind { File, Folder, Symlink };
    std::string name;
    std::string content{};  // the link's target for a symlink
    unsigned mode = 0644;
    Kind kind = Kind::File;
};

// The zip's bytes, made with libzip; entries carry Unix modes.
std::string make_zip(const std::vector<ZipEntry>& entries);

// The entries of a bundle named `name` holding `executable` and an Info.plist of `version` (an empty
// version leaves the plist out).
std::vector<ZipEntry> bundle_entries(const std::string& name, const std::string& version,
                                     const std::string& executable = "kestrix-terminal");

// The plist text that carries the version.
std::string info_plist(const std::string& version);

// Writes a bundle folder (an installed one) at `bundle` with a marker file of `marker` content.
void write_bundle(const std::filesystem::path& bundle, const std::string& version, const std::string& marker,
                  const std::string& executable = "kestrix-terminal");

// A digest of everything under `root`: names, kinds, permission bits, link targets and contents.
std::string tree_digest(const std::filesystem::path& root);

}  // namespace dudovevo
