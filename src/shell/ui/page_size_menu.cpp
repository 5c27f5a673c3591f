#include <imgui.h>

#include <string>

#include "shell/ui/trades_views.hpp"

namespace dudovevo {

void page_size_menu(TradesFilter& filter) {
    const std::string shown = std::to_string(filter.page_size);
    if (!ImGui::BeginCombo("##page_size", shown.c_str())) return;
    for (const std::uint64_t size : kPageSizes) {
        const std::string text = std::to_string(size);
        if (ImGui::Selectable(text.c_str(), filter.page_size == size)) choose_page_size(filter, size);
    }
    ImGui::EndCombo();
}

}  // namespace dudovevo
