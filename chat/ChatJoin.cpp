#include "chat/ChatJoin.h"

#include "chat/CChatAccountDlg.h"

void JoinChatRoom(Settings& settings, CChatDlg& chat, const std::function<void()>& saveSettings) {
  if (settings.chatConf != 0) {
    CChatAccountDlg account(chat.GetPresenters(), chat.Link());
    if (account.DoModal() == IDOK) {
      settings.email = account.email;
      settings.chatNick = account.nickName;
      settings.chatID = account.accountId;
      settings.chatPass = account.newPassword;
      saveSettings();
    }
  }
  if (settings.chatID == -1) {
    return;  // ChatConf keeps its value
  }
  chat.JoinRoom(settings.chatID, settings.chatPass);
  settings.chatConf = 0;
}
