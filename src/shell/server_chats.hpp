#pragma once

namespace dudovevo {

struct DudovevoApp;

// At window start: the support chat's identity (chat.json) and a fresh community state, then both
// poll loops, owned by the application state so they end with the window.
void start_server_chats(DudovevoApp& app);

}  // namespace dudovevo
