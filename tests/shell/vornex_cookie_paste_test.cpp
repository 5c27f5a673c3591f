/*
 * Checks what pasting a browser cookie does to the web session, the session file, the log and the
 * app's flags. The fixture gives the app a client whose session has a device field but no token,
 * so each test starts with a session that is not live. In both paste tests the text is emptied,
 * but only the one with a c_token changes the session, writes the file and asks for a refresh.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "sessions/vornex_web_session.hpp"
#include "shell/app_fixture.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {
namespace {

constexpr const char* kNoTokenError =
    "session ERROR: в тексте нет c_token=... : на сайте Vornex открой консоль (F12 > Console), выполни "
    "copy(document.cookie) и вставь";

class VornexCookiePasteTest : public AppTest {
  protected:
    VornexCookiePasteTest() {
        adopt_vornex_client(app_, std::make_shared<VornexWebClient>("3", build_http_client(std::nullopt),
                                                                    VornexSession{.d = "dev1"}));
    }

    // No line may carry any part of what was pasted.
    void expect_not_logged(const std::string& secret_part) const {
        for (const std::string& line : app_.log->lines())
            EXPECT_EQ(line.find(secret_part), std::string::npos);
    }
};

TEST_F(VornexCookiePasteTest, ASessionWithoutATokenIsNotLiveAtStart) {
    EXPECT_FALSE(app_.vornex_session_live->load());
    // Adopting a client sets the live flag anew from its session: a token turns it on, and no
    // client at all turns it off.
    adopt_vornex_client(app_, std::make_shared<VornexWebClient>("3", build_http_client(std::nullopt),
                                                                VornexSession{.c_token = "t0"}));
    EXPECT_TRUE(app_.vornex_session_live->load());
    adopt_vornex_client(app_, nullptr);
    EXPECT_FALSE(app_.vornex_session_live->load());
}

TEST_F(VornexCookiePasteTest, APasteUpdatesTheSessionAndWritesTheFileForTheOwnerOnly) {
    // The outer spaces and the leading "Cookie:" are dropped before the text is stored, as the
    // file check below shows.
    std::string text = "  Cookie: c_token=tok123; user_id=77; account_id=acc9  ";
    apply_pasted_vornex_cookie(app_, text);

    EXPECT_TRUE(text.empty());
    const VornexSession session = app_.vornex_client->session();
    EXPECT_EQ(session.c_token, "tok123");
    EXPECT_EQ(session.d, "dev1");  // a field the text lacks keeps its value
    EXPECT_EQ(session.user_id, "77");
    EXPECT_EQ(session.account_id, "acc9");
    EXPECT_TRUE(app_.vornex_session_live->load());
    EXPECT_TRUE(app_.vornex_refresh_requested);

    ASSERT_EQ(app_.log->lines().size(), 1u);
    // Only lengths are logged: 6 for tok123, 4 for dev1, 2 for 77. The 43 is the length of the
    // cookie after trimming.
    EXPECT_NE(app_.log->lines().back().find(
                  "session updated: c_token len=6, d len=4, user_id len=2, account_id len=4, full cookie: "
                  "yes, len=43"),
              std::string::npos);
    expect_not_logged("tok123");
    expect_not_logged("acc9");

    EXPECT_EQ(file_text("session"), "c_token=tok123; user_id=77; account_id=acc9");
    struct stat st {};
    ASSERT_EQ(::stat(data_file("session").c_str(), &st), 0);
    // The mask drops the file type bits, and 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(VornexCookiePasteTest, ATextWithoutATokenChangesNothing) {
    // An earlier file is put in place to show that a rejected paste does not overwrite it.
    write_data_file("session", "c_token=old");
    // user_id is a known field, yet it is not taken over either: without a token the whole text is
    // refused.
    std::string text = "user_id=5; secretish=abc";
    apply_pasted_vornex_cookie(app_, text);

    EXPECT_TRUE(text.empty());
    EXPECT_EQ(app_.vornex_client->session(), VornexSession{.d = "dev1"});
    EXPECT_FALSE(app_.vornex_session_live->load());
    EXPECT_FALSE(app_.vornex_refresh_requested);
    EXPECT_EQ(file_text("session"), "c_token=old");
    ASSERT_EQ(app_.log->lines().size(), 1u);
    EXPECT_NE(app_.log->lines().back().find(kNoTokenError), std::string::npos);
    expect_not_logged("secretish");
}

}  // namespace
}  // namespace dudovevo
