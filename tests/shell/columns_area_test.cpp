#include "shell/ui/columns_area.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_fixture.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/headless_ui.hpp"

namespace dudovevo {
namespace {

// Two live BTCUSDT columns side by side in the headless 800-px display (the area starts right of the
// side panel at 220), with own orders on every row so that every cancel cell is armed.
class ColumnsAreaTest : public AppTest {
  protected:
    static constexpr float kRowY = 300;

    void SetUp() override {
        ConnectionProfile c;
        c.id = 1;
        c.exchange = "binance_usdm";
        c.enabled = true;
        app_.connections = {c};
        for (int i = 0; i < 2; ++i) add_column();
        for (int k = 0; k < 40; ++k) {
            orders_.push_back(new_order_row(1, "b" + std::to_string(k), "BTCUSDT", true, 100.0 - 0.1 * k, 1));
            orders_.push_back(
                new_order_row(1, "s" + std::to_string(k), "BTCUSDT", false, 100.1 + 0.1 * k, 1));
        }
        ui_.bare_frame(area());
        ui_.bare_frame(area());
    }
    void TearDown() override { app_.columns.clear(); }

    void add_column() {
        app_.columns.push_back(open_column(1, "binance_usdm", "", "0.1"));
        LadderColumn& col = app_.columns.back();
        col.symbol = "BTCUSDT";  // no feed: the test fills the book itself
        const std::lock_guard lock(col.book->mutex);
        for (int k = 0; k < 40; ++k) {
            col.book->state.bids.set(price_key(100.0 - 0.1 * k), 1.0);
            col.book->state.asks.set(price_key(100.1 + 0.1 * k), 1.0);
        }
    }

    // The area as the frame draws it; every order or cancel any frame returned is counted.
    std::function<void()> area() {
        return [this] {
            std::vector<ColumnUiResult> results;
            columns_area(app_, build_frame_palette(app_.theme), catalogue_, orders_, positions_, results);
            for (const ColumnUiResult& r : results) {
                placed_ += r.place_order ? 1 : 0;
                cancelled_ += r.cancel_orders.size();
            }
        };
    }

    ImGuiID area_item(const char* label, int index) const {
        ImGuiWindow* w = ImGui::FindWindowByName("##columns_area");
        return ImHashStr(label, 0, ImHashData(&index, sizeof(int), w->ID));
    }

    // A press and release at (x, y) after the pointer rested there, or arriving in the press's frame.
    void press(float x, float y, bool jump = false) {
        ImGuiIO& io = ImGui::GetIO();
        if (!jump) {
            io.MousePos = {x, y};
            ui_.bare_frame(area());
        }
        io.MousePos = {x, y};
        io.MouseDown[0] = true;
        ui_.bare_frame(area());
        pressed_active_ = GImGui->ActiveId;
        io.MouseDown[0] = false;
        ui_.bare_frame(area());
    }

    HeadlessUi ui_;
    InstrumentCatalog::List catalogue_;
    std::vector<OrderRow> orders_;
    std::vector<PositionRow> positions_;
    int placed_ = 0;
    std::size_t cancelled_ = 0;
    ImGuiID pressed_active_ = 0;
};

TEST_F(ColumnsAreaTest, APressOnADividerOnlyGrabsIt) {
    struct Case {
        const char* handle;
        int index;
        bool left_end;  // the end of the handle that reaches over something clickable
    };
    // The column divider's left half lies over the left column's cancel cells, the ladder divider's
    // right half over the rows.
    const Case cases[] = {{"col_div", 0, true}, {"div_ladder", 0, false}, {"div_cl", 1, false}};
    for (const Case& c : cases) {
        const ImGuiID id = area_item(c.handle, c.index);
        std::optional<float> x;
        for (float at = 221; at < 800; at += 1) {
            ImGui::GetIO().MousePos = {at, kRowY};
            ui_.bare_frame(area());
            if (GImGui->HoveredId == id && (!x || !c.left_end)) x = at;
        }
        ASSERT_TRUE(x) << c.handle;
        for (const bool jump : {false, true}) {
            SCOPED_TRACE(std::string(c.handle) + (jump ? ", pointer arriving with the press" : ""));
            placed_ = 0;
            cancelled_ = 0;
            ImGui::GetIO().MousePos = {790, 590};
            ui_.bare_frame(area());
            press(*x, kRowY, jump);
            EXPECT_EQ(pressed_active_, id);
            EXPECT_EQ(placed_, 0);
            EXPECT_EQ(cancelled_, 0u);
        }
    }
    // The same point of a row is a buy when no handle lies over it.
    placed_ = 0;
    press(700, kRowY);
    EXPECT_EQ(placed_, 1);
}

TEST_F(ColumnsAreaTest, APressOnThePositionBarPlacesNothing) {
    PositionRow p;
    p.symbol = "BTCUSDT";
    p.size = 2;
    p.entry_price = 99.5;
    p.connection_id = 1;
    p.is_long = true;
    positions_ = {p};
    ui_.bare_frame(area());
    const ImGuiID bar = area_item("posbar", 0);
    std::optional<ImVec2> at;
    for (float y = 560; y > 300 && !at; y -= 2) {
        ImGui::GetIO().MousePos = {440, y};  // over the first column's price cells
        ui_.bare_frame(area());
        if (GImGui->HoveredId == bar) at = ImVec2{440, y};
    }
    ASSERT_TRUE(at);
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump);
        placed_ = 0;
        ImGui::GetIO().MousePos = {790, 590};
        ui_.bare_frame(area());
        press(at->x, at->y, jump);
        EXPECT_EQ(placed_, 0);
    }
}

TEST_F(ColumnsAreaTest, DividerDragAndDoubleClick) {
    ImGuiIO& io = ImGui::GetIO();
    const float boundary = 220 + 580.0f / 2;
    io.MousePos = {boundary, kRowY};
    ui_.bare_frame(area());
    io.MouseDown[0] = true;
    ui_.bare_frame(area());
    for (int i = 0; i < 3; ++i) {
        io.MousePos.x += 10;
        ui_.bare_frame(area());
    }
    io.MouseDown[0] = false;
    ui_.bare_frame(area());
    const float sum = app_.columns[0].width_weight + app_.columns[1].width_weight;
    EXPECT_NEAR(220 + 580 * app_.columns[0].width_weight / sum, boundary + 30, 0.5f);

    // A double click on the divider, now at its new place, gives equal widths back.
    io.MousePos = {boundary + 30, kRowY};
    for (int click = 0; click < 2; ++click) {
        io.MouseDown[0] = true;
        ui_.bare_frame(area());
        io.MouseDown[0] = false;
        ui_.bare_frame(area());
    }
    EXPECT_FLOAT_EQ(app_.columns[0].width_weight, 1.0f);
    EXPECT_FLOAT_EQ(app_.columns[1].width_weight, 1.0f);
}

TEST_F(ColumnsAreaTest, HoveredColumnFollowsThePointer) {
    add_column();
    struct Case {
        float x, y;
        std::optional<std::size_t> column;
    };
    const Case cases[] = {{230, 300, 0}, {700, 300, 2}, {600, 50, 1}, {100, 300, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ImGui::GetIO().MousePos = {c.x, c.y};
        ui_.bare_frame(area());
        EXPECT_EQ(app_.hovered_column, c.column);
    }
    // With no columns the last one stays.
    app_.columns.clear();
    ui_.bare_frame(area());
    EXPECT_EQ(app_.hovered_column, std::nullopt);
}

TEST_F(ColumnsAreaTest, AClickOnARowWhileTypingASizeTradesInEveryColumn) {
    const ImGuiID field = [&] {
        ImGuiID id = 0;
        ui_.bare_frame([&] {
            ImGui::Begin("##columns_area");
            ImGui::PushID("ordsize");
            ImGui::PushID(0);
            ImGui::BeginChild("box", {1, 1});
            id = ImGui::GetID("##size");
            ImGui::EndChild();
            ImGui::PopID();
            ImGui::PopID();
            ImGui::End();
        });
        return id;
    }();
    std::optional<ImVec2> at;
    for (float y = 70; y < 300 && !at; y += 2) {
        for (float x = 221; x < 510 && !at; x += 2) {
            ImGui::GetIO().MousePos = {x, y};
            ui_.bare_frame(area());
            if (GImGui->HoveredId == field) at = ImVec2{x, y};
        }
    }
    ASSERT_TRUE(at);
    for (const float row_x : {490.0f, 780.0f}) {  // its own column's price cells, then the next one's
        SCOPED_TRACE(row_x);
        press(at->x, at->y);
        ASSERT_EQ(GImGui->ActiveId, field);
        placed_ = 0;
        press(row_x - 60, kRowY);
        EXPECT_EQ(placed_, 1);
    }
}

}  // namespace
}  // namespace dudovevo
