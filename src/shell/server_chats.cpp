/*
 * Fills the state of both chats before spawning their poll loops, because each loop is handed its
 * state at creation; the community loop also receives the session token.
 */
#include "shell/server_chats.hpp"

#include "core/task.hpp"
#include "services/community_chat.hpp"
#include "services/support_chat.hpp"
#include "shell/dudovevo_app.hpp"

namespace dudovevo {

void start_server_chats(DudovevoApp& app) {
    app.support_chat = load_support_chat();
    app.community = new_community_state();
    app.support_poll_task = spawn(app.runtime, "support chat poll", support_chat_poll_loop(app.support_chat));
    app.community_poll_task =
        spawn(app.runtime, "community chat poll", community_poll_loop(app.community, app.session_token));
}

}  // namespace dudovevo
