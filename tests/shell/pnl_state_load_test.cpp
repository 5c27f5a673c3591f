/*
 * Writes small data files, runs load_app_state and checks the profit settings and trades reset
 * time it puts into app_, for readable and for broken content.
 */
#include <gtest/gtest.h>

#include "shell/app_fixture.hpp"
#include "shell/dudovevo_app.hpp"

namespace dudovevo {
namespace {

class PnlStateLoadTest : public AppTest {};

TEST_F(PnlStateLoadTest, WindowStartReadsFinrezSettingsAndTheTradesReset) {
    write_data_file("finrez.json", R"({"3":{"hidden":["USDT"],"prev_reset_ms":10,"reset_ms":20}})");
    write_data_file("trades_reset", "1709298300000\n");
    load_app_state(app_);
    // The expected value lists the reset time 20 before the previous one, 10, the reverse of their
    // order in the JSON.
    EXPECT_EQ(app_.finrez_settings, (FinrezSettingsMap{{3, {{"USDT"}, 20, 10}}}));
    EXPECT_EQ(app_.trades_reset_ms, 1709298300000);
}

TEST_F(PnlStateLoadTest, MissingOrBrokenFilesGiveTheDefaults) {
    // One file is JSON that breaks off, the other isn't a number. Loading must get past both and
    // leave no settings and a reset time of 0.
    write_data_file("finrez.json", "{");
    write_data_file("trades_reset", "soon");
    load_app_state(app_);
    EXPECT_TRUE(app_.finrez_settings.empty());
    EXPECT_EQ(app_.trades_reset_ms, 0);
}

}  // namespace
}  // namespace dudovevo
