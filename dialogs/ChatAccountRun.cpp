#include "dialogs/ChatAccountRun.h"

#include <utility>

#include "chat/CChatAccountDlg.h"

RunChatAccountDialog ChatAccountDialogRunner(const Presenters& presenters, ChatLink link) {
  return [presenters, link = std::move(link)](const std::string& nick,
                                              const std::string& email) -> std::optional<ChatAccountResult> {
    CChatAccountDlg dialog(presenters, link);
    dialog.nickName = nick;
    dialog.email = email;
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return ChatAccountResult{dialog.nickName, dialog.newPassword, dialog.email, dialog.accountId};
  };
}
