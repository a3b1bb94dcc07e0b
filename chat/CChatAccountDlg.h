#pragma once
// CChatAccountDlg: creating a chat account or changing its password (template
// 162), modal. OK sends the register request, or with an old password the
// change-password request, to the account server, and ends the dialog only
// when the service answers with success; the account id of that answer is
// then the caller's to take. Its two callers, the main window's first join
// and the options dialog's "KOVRA CHAT", decide what becomes of the values.

#include <cstdint>
#include <string>

#include "chat/ChatLink.h"
#include "platform/ui/Dialog.h"

inline constexpr const char* kPasswordsDifferText = "Les 2 mot de passe ne sont pas les même !";
inline constexpr const char* kAccountNoResponseText = "Impossible de s'enregistré !!";

class CChatAccountDlg : public CDialog {
 public:
  // The presenters must outlive the dialog.
  CChatAccountDlg(const Presenters& presenters, ChatLink link);

  std::string nickName;      // 1056
  std::string email;         // 1015
  std::string newPassword;   // 1063
  std::string confirmation;  // 1014
  std::string oldPassword;   // 1016
  int32_t accountId = -1;    // from a successful reply

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // The account a change of password names: the nick name the dialog was
  // opened with, else the one typed.
  std::string AccountToChange() const;

  ChatLink link_;
  std::string openedNickName_;
};
