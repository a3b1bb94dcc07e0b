#pragma once
// The main window's "Chat KOVRA" (button 1056), on the UI thread.

#include <functional>

#include "chat/CChatDlg.h"
#include "settings/Settings.h"

// With ChatConf set, the account dialog first, with empty fields; its OK
// gives Email, ChatNick, ChatID and ChatPass (the new password) their values
// and saves every setting. Without an account id the join stops there.
// Otherwise the chat window joins the room with ChatID and ChatPass, and
// ChatConf becomes 0 (saved with the next save of the settings).
void JoinChatRoom(Settings& settings, CChatDlg& chat, const std::function<void()>& saveSettings);
