#pragma once
// How the options dialog's "KOVRA CHAT" runs the chat account dialog
// (template 162): the main window hands in a function that runs it with the
// nick name and e-mail address filled in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
