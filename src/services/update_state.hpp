#pragma once

#include <mutex>
#include <optional>

namespace dudovevo {

// A newer release the maker's server told of.
struct UpdateInfo {
    bool required = false;  // orders are refused until it is installed
};

// The self-update state shared by the update check, which fills it, and the order guard.
class UpdateState {
  public:
    std::optional<UpdateInfo> info() const;
    void set_info(std::optional<UpdateInfo> info);

  private:
    mutable std::mutex mutex_;
    std::optional<UpdateInfo> info_;
};

// Whether a release is known and it is mandatory.
bool required_update_pending(const UpdateState& state);

}  // namespace dudovevo
