// CPU cost of one frame of the main window with the settings window open, one run per settings tab.
// ImGui runs without a window or a renderer: the display size is set and the font atlas built, then each
// iteration is NewFrame, update_frame and Render, which is all the frame does on the CPU besides the GL
// calls. Nothing here touches the network, the disk or the secret store.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "core/connections.hpp"
#include "core/runtime.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/app_window.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/ui_fonts.hpp"
#include "shell/ui/update_frame.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {
namespace {

// A state like a trader's: a handful of connections and proxies, a full log, no files behind it.
void fill_app(DudovevoApp& app) {
    const VenueId venues[] = {VenueId::Vornex,  VenueId::BinanceUsdm, VenueId::BybitLinear,
                              VenueId::OkxSwap, VenueId::HlSpot,      VenueId::WeexUsdt};
    std::uint32_t id = 1;
    for (const VenueId venue : venues) {
        ConnectionProfile c;
        c.id = id;
        c.exchange = std::string(stored_id(venue));
        c.name = std::string("счёт ") + std::to_string(id);
        c.enabled = id % 2 == 1;
        c.proxy = id <= 3 ? std::optional<std::uint32_t>(id) : std::nullopt;
        c.proxy_on = c.proxy.has_value();
        app.connections.push_back(c);
        ++id;
    }
    for (std::uint32_t p = 1; p <= 3; ++p) {
        app.proxies.push_back(ProxyRecord{p, "proxy " + std::to_string(p), ProxyKind::Socks5,
                                          "10.0.0." + std::to_string(p), 1080, "user", "pass"});
    }
    // What the files would hold, so the frame sees nothing to save.
    app.saved_connections_json = connections_json(app.connections);
    app.saved_proxies = app.proxies;
    for (int i = 0; i < 200; ++i) {
        app.log->push("[12:00:00] BTCUSDT BUY 64250.5 x 0.01: 84 ms (ok) строка " + std::to_string(i));
    }
    app.editing_connection = 2;
    app.connection_edit = app.connections[1];
    app.editing_proxy = 1;
    // The lists count as asked for already: the frame under measure starts no network task.
    app.instrument_requests.take_vornex();
    app.instrument_requests.take_new(app.connections);
}

void BM_update_frame(benchmark::State& state) {
    Runtime runtime(1);
    DudovevoApp app(runtime);
    fill_app(app);
    app.settings_open = true;
    app.log_open = true;
    app.settings_tab = static_cast<int>(state.range(0));

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {static_cast<float>(kWindowWidth), static_cast<float>(kWindowHeight)};
    io.DeltaTime = static_cast<float>(kFramePeriodSeconds);
    load_ui_fonts(*io.Fonts);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    // The first frames create the windows and settle the tab bar; the steady frames are what counts.
    for (int i = 0; i < 5; ++i) {
        ImGui::NewFrame();
        update_frame(app);
        ImGui::Render();
    }
    for (auto _ : state) {
        ImGui::NewFrame();
        update_frame(app);
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    static constexpr const char* kTabNames[] = {"connections", "proxies", "display", "trading", "holidays"};
    state.SetLabel(kTabNames[state.range(0)]);
    ImGui::DestroyContext();
}

BENCHMARK(BM_update_frame)->DenseRange(kConnectionsTab, kHolidaysTab)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dudovevo
