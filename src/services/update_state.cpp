/*
 * Copies the shared update fields in and out under one mutex, so callers get snapshots.
 */
#include "services/update_state.hpp"

namespace dudovevo {

UpdateFields UpdateState::copy() const {
    const std::lock_guard lock(mutex_);
    return fields_;
}

std::optional<UpdateInfo> UpdateState::info() const {
    const std::lock_guard lock(mutex_);
    return fields_.info;
}

void UpdateState::set_info(std::optional<UpdateInfo> info) {
    const std::lock_guard lock(mutex_);
    fields_.info = std::move(info);
}

bool required_update_pending(const UpdateState& state) {
    // Takes the state's mutex itself, so it must not run inside with_lock.
    const std::optional<UpdateInfo> info = state.info();
    return info && info->required;
}

}  // namespace dudovevo
