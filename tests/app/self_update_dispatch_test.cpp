#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dudovevo_main.hpp"
#include "support/fake_maker_server.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

class SelfUpdateDispatch : public TempHomeTest {};

// Without a reachable server the mode still prints its one line and ends with status 0.
TEST_F(SelfUpdateDispatch, PrintsTheLineWhateverTheServerDid) {
    ScopedServerUrl nowhere("/");
    std::vector<std::string> args = {"dudovevo", "--self-update"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    const int status = dudovevo_main(static_cast<int>(args.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "version 0.4.2 | сервер обновлений недоступен | installed into None\n");
}

}  // namespace
}  // namespace dudovevo
