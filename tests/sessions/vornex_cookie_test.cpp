/*
 * Pins down how pasted cookie text turns into a session and how that text is kept on disk. Pasted
 * text goes through two steps in order: clean_cookie_text strips wrappers such as quotes, a Cookie
 * header name or a curl command, then session_from_cookie_text picks the fields out of the result
 * and fills gaps from an older session. The other tests cover environment values, the lookup of a
 * single token, a summary without secrets, and the session file with its permissions and trimming.
 */
#include "sessions/vornex_cookie.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// Each value is distinct, so an expected "old-d" or "old-u" below shows which field was carried
// over. The c_token is not carried over: text that doesn't name one gives no session.
const VornexSession kOld{.c_token = "old", .d = "old-d", .user_id = "old-u", .account_id = "old-a"};

TEST(VornexSessionTest, PastedTextsGiveTheirFields) {
    struct Case {
        const char* name;
        std::string text;
        std::string cleaned;
        std::optional<VornexSession> session;
    };
    // The fifth session field keeps the whole cookie text, but just for a plain one-line cookie
    // list. Text with attributes, a curl command, & separators or a line break still yields
    // fields, yet leaves it nullopt. When the last initializer is missing, the expected session is
    // nullopt too.
    const Case cases[] = {
        {"plain cookie list", "c_token=T1; d=D1; user_id=U1; account_id=A1",
         "c_token=T1; d=D1; user_id=U1; account_id=A1",
         VornexSession{"T1", "D1", "U1", "A1", "c_token=T1; d=D1; user_id=U1; account_id=A1"}},
        {"quoted document.cookie", "  \"'c_token=T2; d=D2; other=x'\" ", "c_token=T2; d=D2; other=x",
         VornexSession{"T2", "D2", "old-u", "old-a", "c_token=T2; d=D2; other=x"}},
        {"Cookie header line", "Cookie:   c_token=T3; user_id=U3", "c_token=T3; user_id=U3",
         VornexSession{"T3", "old-d", "U3", "old-a", "c_token=T3; user_id=U3"}},
        {"curl with -H cookie",
         "curl 'https://x.invalid/api?a=1' -H 'accept: */*' -H 'cookie: c_token=T4; d=D4' -H 'x: y'",
         "c_token=T4; d=D4", VornexSession{"T4", "D4", "old-u", "old-a", "c_token=T4; d=D4"}},
        {"curl with -b in double quotes",
         "CURL \"https://x.invalid/\" -b \"c_token=T5; account_id=A5\" --compressed",
         "c_token=T5; account_id=A5",
         VornexSession{"T5", "old-d", "old-u", "A5", "c_token=T5; account_id=A5"}},
        {"curl without a closing quote keeps everything", "curl https://x.invalid/?c_token=T6 --cookie 'd=D6",
         "curl https://x.invalid/?c_token=T6 --cookie 'd=D6",
         VornexSession{"T6", "old-d", "old-u", "old-a", std::nullopt}},
        {"Set-Cookie line with attributes",
         "Set-Cookie: c_token=\"T7\"; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT",
         "Set-Cookie: c_token=\"T7\"; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT",
         VornexSession{"T7", "old-d", "old-u", "old-a", std::nullopt}},
        {"later token wins, separators & and ?", "c_token=A&c_token=B?d=D8", "c_token=A&c_token=B?d=D8",
         VornexSession{"B", "D8", "old-u", "old-a", std::nullopt}},
        {"multi-line text is no plain list", "c_token=T9;\nd=D9", "c_token=T9;\nd=D9",
         VornexSession{"T9", "D9", "old-u", "old-a", std::nullopt}},
        {"d without c_token", "d=D10; user_id=U10", "d=D10; user_id=U10", std::nullopt},
        {"empty c_token still counts as named", "c_token=; d=D11", "c_token=; d=D11",
         VornexSession{"", "D11", "old-u", "old-a", "c_token=; d=D11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cleaned = clean_cookie_text(c.text);
        EXPECT_EQ(cleaned, c.cleaned);
        // Parses the cleaned text rather than the raw paste, as the parser relies on the wrappers
        // being gone.
        EXPECT_EQ(session_from_cookie_text(cleaned, kOld), c.session);
    }
}

TEST(VornexSessionTest, CleansEnvironmentValues) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Blanks go first, then double quotes, then apostrophes, and quotes need not balance: ""abc"
    // loses two in front and one behind. In "'abc'" both layers go, as the outer one is the double
    // quotes.
    const Case cases[] = {
        {"  abc \t", "abc"},
        {"\"\"abc\"", "abc"},
        {"'abc'", "abc"},
        {"\"'abc'\"", "abc"},
        {"'\"abc\"'", "\"abc\""},  // apostrophes go after the double quotes
        {"", ""},
        {"  \"\" ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(clean_session_env_value(c.in), c.out);
    }
}

TEST(VornexSessionTest, FindsTheFirstNonEmptyToken) {
    struct Case {
        std::string text;
        std::optional<std::string> token;
    };
    // Unlike session_from_cookie_text, this lookup takes the first match and skips empty values.
    // In the second case the first value is blank and the next key has a trailing space, so the
    // third piece wins, trimmed to Y.
    const Case cases[] = {
        {"a=1; c_token=T; c_token=U", "T"},
        {"c_token= ;  c_token = X; c_token=  Y  ", "Y"},  // "c_token =" is another key
        {"xc_token=T", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find_c_token(c.text), c.token);
    }
}

TEST(VornexSessionTest, SummaryShowsLengthsOnly) {
    const VornexSession with_full{"secret-token", "dev", "", "12345", "c_token=secret-token"};
    // The full cookie is 20 long: 8 characters of "c_token=" plus the 12 of the token.
    EXPECT_EQ(vornex_session_summary(with_full),
              "c_token len=12, d len=3, user_id len=0, account_id len=5, full cookie: yes, len=20");
    EXPECT_EQ(vornex_session_summary(VornexSession{}),
              "c_token len=0, d len=0, user_id len=0, account_id len=0, full cookie: no");
}

class VornexSessionFileTest : public TempHomeTest {};

TEST_F(VornexSessionFileTest, IsOwnerOnlyAndReadBackTrimmed) {
    // With no file written yet, reading gives nullopt rather than an empty string.
    EXPECT_EQ(read_session_file(), std::nullopt);
    ASSERT_TRUE(write_session_file("c_token=T; d=D"));
    const auto file = session_file_path();
    ASSERT_TRUE(file);
    // The mask drops bits outside the owner, group and other permissions before the comparison
    // with mode 0600.
    EXPECT_EQ(fs::status(*file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Reads the raw bytes as well, since read_session_file trims and would hide an added newline.
    EXPECT_EQ(read_file(*file), "c_token=T; d=D");
    EXPECT_EQ(read_session_file(), "c_token=T; d=D");

    // A file written by hand with blanks around it reads trimmed; one of blanks only reads as none.
    ASSERT_TRUE(write_file_atomic(*file, "\n  c_token=X \n"));
    EXPECT_EQ(read_session_file(), "c_token=X");
    ASSERT_TRUE(write_file_atomic(*file, " \n "));
    EXPECT_EQ(read_session_file(), std::nullopt);
}

}  // namespace
}  // namespace dudovevo
