#include "shell/cluster_interval_choices.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace dudovevo {
namespace {

TEST(ClusterIntervalChoices, OffersTheSixIntervalsInMenuOrderWithTheirLabels) {
    struct Case {
        std::uint64_t minutes;
        std::string label;
    };
    const Case cases[] = {
        {1, "1 мин"}, {3, "3 мин"}, {5, "5 мин"}, {15, "15 мин"}, {30, "30 мин"}, {60, "60 мин"},
    };
    ASSERT_EQ(kClusterIntervalChoices.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(kClusterIntervalChoices[i], cases[i].minutes);
        EXPECT_EQ(cluster_interval_label(kClusterIntervalChoices[i]), cases[i].label);
    }
}

TEST(ClusterIntervalChoices, LabelsAValueOutsideTheChoicesAsItIs) {
    // The combo box shows the current value even when the menu has no entry for it.
    EXPECT_EQ(cluster_interval_label(0), "0 мин");
    EXPECT_EQ(cluster_interval_label(240), "240 мин");
}

}  // namespace
}  // namespace dudovevo
