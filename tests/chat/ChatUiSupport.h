#pragma once
// What the tests of the chat window and the account dialog share: the UI
// thread's events spun while the service answers, what the window shows,
// the account dialog filled in as a user does, and a second client that
// speaks to the service with the program's own requests.

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chat/CChatDlg.h"
#include "chat/ChatLink.h"
#include "chat/ChatReplies.h"
#include "chat/ChatUrls.h"
#include "platform/ui/Dialog.h"
#include "tests/support/Settle.h"

// Types text into a widget as a keyboard does, a key press and release for
// each character (a line break as Return), accents and signs included.
inline void TypeInto(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const bool lineBreak = c == QLatin1Char('\n');
    const int key = lineBreak ? Qt::Key_Return : 0;
    const QString typed = lineBreak ? QStringLiteral("\r") : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Handles the UI thread's events until the condition holds; false when it
// did not within the bound, longer than a desktop's: the service answers.
inline bool SpinUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(15)) {
  return Settle(condition, bound);
}

inline std::string ConversationOf(CChatDlg& chat) { return chat.GetDlgItemText(1060); }

inline bool Shows(CChatDlg& chat, const std::string& text) {
  return ConversationOf(chat).find(text) != std::string::npos;
}

inline int CountIn(const std::string& text, const std::string& piece) {
  int count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

inline std::vector<std::string> NickListOf(CChatDlg& chat) {
  std::vector<std::string> names;
  for (int i = 0; i < chat.nickList.GetCount(); ++i) names.push_back(chat.nickList.GetText(i));
  return names;
}

struct AccountFields {
  std::string nickName, email, oldPassword, newPassword, confirmation;
};

// Types the fields into the account dialog and presses OK.
inline void FillAndPressOk(CDialog& dialog, const AccountFields& fields) {
  dialog.SetDlgItemText(1056, fields.nickName);
  dialog.SetDlgItemText(1015, fields.email);
  dialog.SetDlgItemText(1016, fields.oldPassword);
  dialog.SetDlgItemText(1063, fields.newPassword);
  dialog.SetDlgItemText(1014, fields.confirmation);
  dialog.WindowCommand(IDOK, BN_CLICKED);
}

// Another user of the room, on the same service.
class OtherClient {
 public:
  explicit OtherClient(ChatLink link) : link_(std::move(link)), request_(MakeChatRequest(link_)) {}

  // Registers and joins; false when the service refused.
  bool Enter(const std::string& nick, const std::string& password) {
    password_ = password;
    const HttpResponsePtr reply(request_(ChatRegisterUrl(link_.accountHost, nick, password, "")));
    const ChatAccountReply account =
        ParseAccountReply(reply ? FindReplyBody(*reply, kChatReplyLimit).value_or("") : "");
    if (account.outcome != ChatAccountReply::kSuccess) return false;
    id_ = account.accountId;
    return HttpResponsePtr(request_(ChatJoinUrl(link_.chatHost, id_))) != nullptr;
  }
  bool Post(const std::string& text) {
    return HttpResponsePtr(request_(ChatPostUrl(link_.chatHost, text, id_, password_))) != nullptr;
  }

 private:
  ChatLink link_;
  ChatRequest request_;
  std::string password_;
  int32_t id_ = -1;
};
