#pragma once
// How the options dialog's "KOVRA CHAT" runs the chat account dialog
// (template 162): with the nick name and e-mail address filled in. The
// program's is ChatAccountDialogRunner; a test may hand in its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "chat/ChatLink.h"
#include "platform/ui/Presenters.h"

// What the account dialog gives after its OK: the account exists on the
// server then.
struct ChatAccountResult {
  std::string nick;
  std::string password;  // the new password
  std::string email;
  int32_t chatID = -1;
};

// Nothing when the dialog ended with Annuler.
using RunChatAccountDialog =
    std::function<std::optional<ChatAccountResult>(const std::string& nick, const std::string& email)>;

// CChatAccountDlg over link, its modal runs through presenters (which must
// outlive what is returned).
RunChatAccountDialog ChatAccountDialogRunner(const Presenters& presenters, ChatLink link);
