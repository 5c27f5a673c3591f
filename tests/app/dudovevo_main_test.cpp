#include "app/dudovevo_main.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

struct Outcome {
    int status;
    std::string session;  // the start's "session: " line, kept apart from what the branch wrote
    std::string err;
};

Outcome run_main(std::vector<std::string> args) {
    args.insert(args.begin(), "dudovevo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const int status = dudovevo_main(static_cast<int>(args.size()), argv.data());
    std::string err = testing::internal::GetCapturedStderr();
    // The endpoint settings in force are named first; they are not what the branch wrote.
    while (err.starts_with("endpoint override: ")) err.erase(0, err.find('\n') + 1);
    std::string session;
    if (err.starts_with("session: ")) {
        const auto end = err.find('\n');
        session = err.substr(0, end + 1);
        err.erase(0, end + 1);
    }
    return {status, session, err};
}

// The Vornex web API is a closed port on this machine, so the modes that use it fail at once.
class DudovevoMain : public TempHomeTest {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(temp_home().data_folder());
        std::ofstream(temp_home().data_folder() / "endpoints.json")
            << R"({")" << endpoint_row(Endpoint::VornexWebApi).base << R"(":"http://127.0.0.1:1"})";
    }
};

TEST_F(DudovevoMain, ModeArgumentsDoNotChangeTheDispatch) {
    testing::internal::CaptureStdout();
    const Outcome out = run_main({"--check", "binance:BTCUSDT", "0.1"});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(printed.starts_with("c_token entries in cookie: 0 (lengths [])\n")) << printed;
}

// The start always says what session it has, in lengths only: the token never reaches standard error.
TEST_F(DudovevoMain, TheStartWritesTheSessionLineWithoutTheToken) {
    ::setenv("VN_COOKIE", "c_token=TOKENSECRET123; d=device7", 1);
    testing::internal::CaptureStdout();
    const Outcome out = run_main({"--check"});
    const std::string printed = testing::internal::GetCapturedStdout();
    ::unsetenv("VN_COOKIE");
    EXPECT_EQ(printed.find("TOKENSECRET123"), std::string::npos) << printed;
    EXPECT_TRUE(out.session.starts_with("session: ")) << out.session;
    EXPECT_TRUE(out.session.ends_with("\n"));
    EXPECT_EQ(out.session.find("TOKENSECRET123"), std::string::npos) << out.session;
    EXPECT_EQ(out.err.find("TOKENSECRET123"), std::string::npos) << out.err;
}

// Without a display the window system cannot start: the window branch then ends with status 1 and
// one "Error: " line, which shows that anything but a mode option reaches it.
class WindowBranch : public TempHomeTest {
  protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(WindowBranch, AnythingElseGoesToTheWindow) {
    const std::vector<std::vector<std::string>> cases = {
        {"BTCUSDT", "0.1"},
        {"ETHUSDT"},
        {},
        // Only the exact option spellings are modes.
        {"--Book"},
        {"book", "1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome out = run_main(args);
        EXPECT_EQ(out.status, 1);
        EXPECT_TRUE(out.err.starts_with("Error: cannot start the window system")) << out.err;
        EXPECT_TRUE(out.err.ends_with("\n")) << out.err;
        EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
    }
}

}  // namespace
}  // namespace dudovevo
