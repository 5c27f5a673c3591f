/*
 * Follows a log line from its formatting to its two destinations, a bounded buffer in memory and a
 * file in the data folder. The formatting and buffer tests call their code directly, while the
 * append tests work in a temporary home and read both destinations back. They require the same
 * stamped text in both, whole lines under concurrent writers, and a buffer that still gets its
 * line when there is no data folder.
 */
#include "core/log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// getline drops the newline, and a final newline adds no empty last entry, so the size is the
// number of log lines. A last line without its newline would look the same here, so that has to be
// checked on the raw text.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(FormatLogLine, LocalTimeOfDayThenText) {
    struct Case {
        std::int64_t now_ms;
        std::int64_t offset_hours;
        const char* text;
        const char* expected;
    };
    // The clock wraps within one day: 1'700'000'000 s falls at 22:13:20, so an offset of 3 gives
    // 01:13:20 and 14 gives 12:13:20. A time of -1 ms must round down to 23:59:59, not towards
    // zero. CR and LF each become one space, so "\r\n" leaves two and the entry stays on one line.
    const Case cases[] = {
        {0, 0, "a", "[00:00:00] a"},
        {0, 3, "a", "[03:00:00] a"},
        {0, -5, "a", "[19:00:00] a"},
        {-1, 0, "before the epoch", "[23:59:59] before the epoch"},
        {86'399'999, 0, "", "[23:59:59] "},
        {1'700'000'000'123, 3, "BTCUSDT BUY_OPEN 100 x 1: 12 ms (ok)",
         "[01:13:20] BTCUSDT BUY_OPEN 100 x 1: 12 ms (ok)"},
        {1'700'000'000'000, 14, "x", "[12:13:20] x"},
        {0, 0, "HTTP 500: line one\nline two\r\n", "[00:00:00] HTTP 500: line one line two  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format_log_line(c.now_ms, c.offset_hours, c.text), c.expected);
    }
}

TEST(LogBuffer, KeepsTheLast200LinesInOrder) {
    LogBuffer buffer;
    for (int i = 0; i < 250; ++i) buffer.push("line " + std::to_string(i));
    auto lines = buffer.lines();
    ASSERT_EQ(lines.size(), LogBuffer::kMaxLines);
    EXPECT_EQ(lines.front(), "line 50");
    EXPECT_EQ(lines.back(), "line 249");
}

class AppendLogLineTest : public TempHomeTest {
  protected:
    fs::path log_file() const { return temp_home().data_folder() / "dudovevo.log"; }
};

TEST_F(AppendLogLineTest, WritesTheSameLinesToFileAndBuffer) {
    auto buffer = std::make_shared<LogBuffer>();
    append_log_line(buffer, "первая строка");
    append_log_line(buffer, "second");
    auto text = read_file(log_file());
    ASSERT_TRUE(text);
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->back(), '\n');
    const auto lines = split_lines(*text);
    EXPECT_EQ(lines, buffer->lines());
    const std::regex shape(R"(\[\d\d:\d\d:\d\d\] (первая строка|second))");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;

    struct stat st {};
    ASSERT_EQ(::stat(log_file().c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AppendLogLineTest, ManyThreadsNeverTearALine) {
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 150;
    auto buffer = std::make_shared<LogBuffer>();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, buffer] {
            // Long lines, so that a write cut short or interleaved would show.
            const std::string body(3000, static_cast<char>('a' + t));
            for (int i = 0; i < kLinesEach; ++i) append_log_line(buffer, std::to_string(t) + " " + body);
        });
    }
    for (auto& th : threads) th.join();

    auto text = read_file(log_file());
    ASSERT_TRUE(text);
    const auto lines = split_lines(*text);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    const std::regex head(R"(\[\d\d:\d\d:\d\d\] (\d) )");
    std::vector<int> per_thread(kThreads, 0);
    for (const auto& line : lines) {
        std::smatch m;
        // The stamp takes 10 characters, then come a space, the thread digit and a space: 13 in
        // all, so the body starts at index 13. The match results point into this string, so it
        // must be a named variable that outlives them.
        const std::string start = line.substr(0, 13);
        ASSERT_TRUE(std::regex_match(start, m, head)) << start;
        const int t = std::stoi(m[1]);
        ASSERT_EQ(line.substr(13), std::string(3000, static_cast<char>('a' + t))) << start;
        ++per_thread[t];
    }
    for (int n : per_thread) EXPECT_EQ(n, kLinesEach);
    EXPECT_EQ(buffer->lines().size(), LogBuffer::kMaxLines);
}

TEST_F(AppendLogLineTest, WithoutADataFolderOnlyTheBufferGetsTheLine) {
    ::unsetenv("HOME");
    // The folder lookup is cached, so without this reset a path found earlier could still be used
    // after HOME is gone.
    detail::reset_data_dir_cache();
    auto buffer = std::make_shared<LogBuffer>();
    append_log_line(buffer, "still shown");
    ASSERT_EQ(buffer->lines().size(), 1u);
    EXPECT_TRUE(buffer->lines()[0].ends_with("] still shown"));
    EXPECT_FALSE(fs::exists(log_file()));
}

}  // namespace
}  // namespace dudovevo
