/*
 * Runs real child programs and checks what comes back: the exit status, both output streams and
 * the error when a program cannot be started. A child that starts and then fails is still a
 * successful result with a nonzero exit code. Arguments must arrive unchanged, and input must be
 * fed while output is being read.
 */
#include "core/platform/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudovevo {
namespace {

TEST(RunProcess, ReportsTheExitStatus) {
    struct Case {
        std::vector<std::string> argv;
        int exit_code;
    };
    // A child killed by a signal is reported the way shells do it, as 128 plus the signal number,
    // so SIGTERM gives 143.
    const Case cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"sh", "-c", "exit 7"}, 7},
        {{"sh", "-c", "kill -TERM $$"}, 128 + 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.back());
        auto r = run_process(c.argv);
        ASSERT_TRUE(r) << r.error().text;
        EXPECT_EQ(r->exit_code, c.exit_code);
    }
}

TEST(RunProcess, PassesArgumentsWithoutAShell) {
    // printf repeats its format for each argument, so the bars show where one argument ends. The
    // empty last argument must survive too, hence the double bar at the end.
    auto r = run_process({"printf", "%s|", "a b", "$HOME", "*", "; echo hacked", "`id`", ""});
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->out, "a b|$HOME|*|; echo hacked|`id`||");
}

TEST(RunProcess, FeedsStandardInputAndKeepsTheOutputsApart) {
    // The explicit length carries the string past its embedded NUL byte, where construction from a
    // plain C string would stop.
    const std::string input("line one\nстрока два\n\0binary\xff", 35);
    auto r = run_process({"sh", "-c", "cat; echo done >&2"}, input);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->exit_code, 0);
    EXPECT_EQ(r->out, input);
    EXPECT_EQ(r->err, "done\n");
}

// Far beyond a pipe's buffer on all three pipes at once: writing all input before reading any
// output would hang here.
TEST(RunProcess, MovesLargeDataWithoutDeadlock) {
    std::string input;
    input.reserve(3 << 20);
    // Consecutive numbers make each line different, so a lost or reordered chunk changes the text
    // even if the size still fits.
    for (int i = 0; input.size() < (3u << 20); ++i) input += std::to_string(i) + '\n';
    auto r = run_process({"tee", "/dev/stderr"}, input);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->exit_code, 0);
    EXPECT_EQ(r->out.size(), input.size());
    // A plain comparison keeps a failure from printing megabytes of text.
    EXPECT_TRUE(r->out == input);
    EXPECT_TRUE(r->err == input);
}

// The child's early exit breaks the pipe; that must not take the test process down with SIGPIPE.
TEST(RunProcess, ChildThatIgnoresItsInput) {
    const std::string input(4 << 20, 'x');
    auto r = run_process({"sh", "-c", "exit 3"}, input);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->exit_code, 3);
}

TEST(RunProcess, MissingProgramIsAnError) {
    auto r = run_process({"dudovevo-no-such-program", "arg"}, "input text");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().text.find("dudovevo-no-such-program"), std::string::npos) << r.error().text;
    // The error text must name the program but never repeat the input given to it.
    EXPECT_EQ(r.error().text.find("input text"), std::string::npos) << r.error().text;

    EXPECT_FALSE(run_process({}));
    EXPECT_FALSE(run_process({"/nonexistent/dir/tool"}));
}

}  // namespace
}  // namespace dudovevo
