#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo {

// A newer release the maker's server told of; the texts exactly as the reply had them.
struct UpdateInfo {
    std::string latest{};
    std::string url{};
    std::string notes{};
    std::string sha256{};
    std::string sig{};
    bool required = false;  // orders are refused until it is installed
};

// Everything the self-update shares between the check, the install, the window and the order guard.
struct UpdateFields {
    std::string status;                                 // the last status line
    std::optional<UpdateInfo> info;                     // the known newer release
    std::optional<std::filesystem::path> restart_path;  // the freshly installed bundle, taken by the frame
    float progress = 0.0f;                              // fraction downloaded, not clamped
    bool installing = false;
    bool required_shown = false;  // the frame opened the window for a required release once
    bool failed = false;          // the last install failed; the frame opens the window once
};

// Shared by std::shared_ptr; the lock is held only to copy in or out (and while the update section
// draws).
class UpdateState {
  public:
    // Runs `fn` on the fields with the lock held; `fn` must not wait for anything.
    template <class Fn>
    decltype(auto) with_lock(Fn&& fn) {
        const std::lock_guard lock(mutex_);
        return std::forward<Fn>(fn)(fields_);
    }

    UpdateFields copy() const;
    std::optional<UpdateInfo> info() const;
    void set_info(std::optional<UpdateInfo> info);

  private:
    mutable std::mutex mutex_;
    UpdateFields fields_;
};

// Whether a release is known and it is mandatory.
bool required_update_pending(const UpdateState& state);

}  // namespace dudovevo
