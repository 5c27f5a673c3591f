#include "app/dudovevo_main.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudovevo {
namespace {

struct Outcome {
    int status;
    std::string err;
};

Outcome run_main(std::vector<std::string> args) {
    args.insert(args.begin(), "dudovevo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const int status = dudovevo_main(static_cast<int>(args.size()), argv.data());
    return {status, testing::internal::GetCapturedStderr()};
}

TEST(DudovevoMain, EveryModeOptionSaysItIsNotBuiltYet) {
    const std::vector<std::string> options = {"--book",   "--feeds",   "--vprobe", "--check",
                                              "--trades", "--account", "--chat",   "--self-update"};
    for (const auto& option : options) {
        SCOPED_TRACE(option);
        const Outcome out = run_main({option});
        EXPECT_EQ(out.status, 2);
        EXPECT_EQ(out.err, "dudovevo: " + option + " is not available in this build yet\n");
    }
}

TEST(DudovevoMain, ModeArgumentsDoNotChangeTheDispatch) {
    const Outcome out = run_main({"--book", "binance:BTCUSDT", "0.1"});
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.err, "dudovevo: --book is not available in this build yet\n");
}

TEST(DudovevoMain, AnythingElseGoesToTheWindow) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"BTCUSDT", "0.1"}, "dudovevo: the window is not built yet (first column \"BTCUSDT\", step 0.1)\n"},
        {{"ETHUSDT"}, "dudovevo: the window is not built yet (first column \"ETHUSDT\", step 0.01)\n"},
        {{}, "dudovevo: the window is not built yet (first column \"\", step 0.01)\n"},
        // Only the exact option spellings are modes.
        {{"--Book"}, "dudovevo: the window is not built yet (first column \"--Book\", step 0.01)\n"},
        {{"book", "1"}, "dudovevo: the window is not built yet (first column \"book\", step 1)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome out = run_main(c.args);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.err, c.err);
    }
}

}  // namespace
}  // namespace dudovevo
