// Feeds arbitrary pasted texts to the Vornex cookie reader, as the settings field and VN_COOKIE hand
// them over. Besides crashes, leaks and undefined behaviour it stops on a session field that holds a
// separator (it would be sent as a cookie of its own) and on a full cookie that is not the cleaned text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sessions/vornex_cookie.hpp"

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "vornex_cookie_fuzz: %s\n", why);
    std::abort();
}

bool holds_separator(std::string_view value) {
    return value.find_first_of(" \t\n\r\f\v;&?") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)dudovevo::clean_session_env_value(text);
    (void)dudovevo::find_c_token(text);
    const std::string cleaned = dudovevo::clean_cookie_text(text);
    const auto session = dudovevo::session_from_cookie_text(cleaned, dudovevo::VornexSession{});
    if (!session) return 0;
    for (const std::string* field :
         {&session->c_token, &session->d, &session->user_id, &session->account_id}) {
        if (holds_separator(*field)) fail("a field holds a separator");
    }
    if (session->full_cookie && *session->full_cookie != cleaned) fail("the full cookie is not the text");
    (void)dudovevo::vornex_session_summary(*session);
    return 0;
}
