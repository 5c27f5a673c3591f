#include "services/update_state.hpp"

namespace dudovevo {

std::optional<UpdateInfo> UpdateState::info() const {
    const std::lock_guard lock(mutex_);
    return info_;
}

void UpdateState::set_info(std::optional<UpdateInfo> info) {
    const std::lock_guard lock(mutex_);
    info_ = info;
}

bool required_update_pending(const UpdateState& state) {
    const std::optional<UpdateInfo> info = state.info();
    return info && info->required;
}

}  // namespace dudovevo
