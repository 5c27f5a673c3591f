/*
 * Checks how one version reply becomes what the user is shown. read_version_reply turns an HTTP
 * status and body into a VersionCheck, store_version_check writes that into an UpdateState, and
 * copy gives the fields to compare. Three outcomes are told apart: a newer release is offered, a
 * good reply offers none, or there was no usable answer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/update_check.hpp"

namespace dudovevo {
namespace {

// The text names 0.4.2 as the running version and the table below is built around it, so a change
// of that version needs changes here.
constexpr const char* kLatest = "установлена последняя версия (0.4.2)";
constexpr const char* kDown = "сервер обновлений недоступен";

TEST(VersionReply, DecidesWhatTheStateHolds) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string status_line;
        std::optional<std::string> latest;  // the release offered afterwards
        bool required = false;
    };
    const std::string full = R"("url":"https://x/p.zip","sig":"ab","sha256":"cd","notes":"n")";
    const Case cases[] = {
        {"newer", 200, R"({"latest":"0.4.3",)" + full + "}", "доступна версия 0.4.3", "0.4.3"},
        {"v and spaces kept", 200, R"({"latest":" v0.4.3 ",)" + full + "}", "доступна версия  v0.4.3 ",
         " v0.4.3 "},
        {"required", 200, R"({"latest":"0.4.10","required":true,)" + full + "}", "доступна версия 0.4.10",
         "0.4.10", true},
        {"required as text", 200, R"({"latest":"0.5","required":"true",)" + full + "}", "доступна версия 0.5",
         "0.5", false},
        {"no sha256 still offered", 200, R"({"latest":"0.5","url":"https://x","sig":"ab"})",
         "доступна версия 0.5", "0.5"},
        {"same version", 200, R"({"latest":"0.4.2.0",)" + full + "}", kLatest, std::nullopt},
        {"older", 200, R"({"latest":"0.4",)" + full + "}", kLatest, std::nullopt},
        {"empty latest", 200, R"({"latest":"",)" + full + "}", kLatest, std::nullopt},
        {"no url", 200, R"({"latest":"0.5","url":"","sig":"ab"})", kLatest, std::nullopt},
        {"no sig", 200, R"({"latest":"0.5","url":"https://x"})", kLatest, std::nullopt},
        {"latest not a string", 200, R"({"latest":5,)" + full + "}", kLatest, std::nullopt},
        {"not an object", 200, "[1,2]", kLatest, std::nullopt},
        {"JSON error object on 2xx", 204, R"({"error":"x"})", kLatest, std::nullopt},
        {"not JSON", 200, "<html>", kDown, "0.9"},
        {"empty body", 200, "", kDown, "0.9"},
        {"404 with JSON", 404, R"({"latest":"9.9",)" + full + "}", kDown, "0.9"},
        {"500", 500, R"({"error":"x"})", kDown, "0.9"},
        {"302", 302, "{}", kDown, "0.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateState state;
        // An earlier offer is put in first, so the three outcomes look different: a newer release
        // replaces 0.9, a good reply without one removes it, and no usable answer leaves it.
        state.set_info(UpdateInfo{.latest = "0.9", .url = "https://old", .sig = "aa"});
        store_version_check(state, read_version_reply(c.status, c.body));
        const UpdateFields f = state.copy();
        EXPECT_EQ(f.status, c.status_line);
        ASSERT_EQ(f.info.has_value(), c.latest.has_value());
        if (f.info) {
            EXPECT_EQ(f.info->latest, *c.latest);
            EXPECT_EQ(f.info->required, c.required);
        }
    }
}

TEST(VersionReply, CopiesTheMembersUntrimmed) {
    const VersionCheck check = read_version_reply(
        200, R"({"latest":"0.4.3","url":" https://a/b ","notes":"  line\n","sha256":"AB","sig":"cd","x":1})");
    ASSERT_TRUE(check.newer);
    EXPECT_EQ(check.newer->url, " https://a/b ");
    EXPECT_EQ(check.newer->notes, "  line\n");
    EXPECT_EQ(check.newer->sha256, "AB");
    EXPECT_EQ(check.newer->sig, "cd");
}

TEST(VersionReply, NoAnswerKeepsAnOfferedRelease) {
    UpdateState state;
    store_version_check(state, read_version_reply(200, R"({"latest":"0.4.3","url":"https://x","sig":"a"})"));
    // No check at all, passed as an empty optional, has the same effect as a 404 or a body that is
    // not JSON: the status line changes and the offer stays.
    store_version_check(state, std::nullopt);
    const UpdateFields f = state.copy();
    EXPECT_EQ(f.status, kDown);
    ASSERT_TRUE(f.info);
    EXPECT_EQ(f.info->latest, "0.4.3");
}

}  // namespace
}  // namespace dudovevo
