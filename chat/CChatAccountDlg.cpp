#include "chat/CChatAccountDlg.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <utility>

#include "chat/ChatReplies.h"
#include "chat/ChatUrls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OffUiThread.h"
#include "resources/ResourceIds.h"

namespace {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CChatAccountDlg::CChatAccountDlg(const Presenters& presenters, ChatLink link)
    : CDialog(IDD_CHAT_ACCOUNT, presenters), link_(std::move(link)) {}

void CChatAccountDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_ACCOUNT_NICK, nickName);
  DDX_Text(dx, IDC_ACCOUNT_EMAIL, email);
  DDX_Text(dx, IDC_ACCOUNT_NEW_PASSWORD, newPassword);
  DDX_Text(dx, IDC_ACCOUNT_CONFIRMATION, confirmation);
  DDX_Text(dx, IDC_ACCOUNT_OLD_PASSWORD, oldPassword);
}

BOOL CChatAccountDlg::OnInitDialog() {
  openedNickName_ = nickName;
  return CDialog::OnInitDialog();
}

std::string CChatAccountDlg::AccountToChange() const { return openedNickName_.empty() ? nickName : openedNickName_; }

void CChatAccountDlg::OnOK() {
  if (!UpdateData(true)) {
    return;
  }
  MessageBoxPresenter& boxes = GetPresenters().messageBoxes;
  if (newPassword != confirmation) {
    AfxMessageBox(boxes, kPasswordsDifferText, MB_OK);
    return;
  }
  const std::string url = oldPassword.empty()
                              ? ChatRegisterUrl(link_.accountHost, nickName, newPassword, email)
                              : ChatChangePasswordUrl(link_.accountHost, AccountToChange(), newPassword, oldPassword);
  HttpResponsePtr response;
  {
    // The account server may be slow to answer: the window stays greyed
    // meanwhile, so that nothing is sent twice, and the program goes on.
    const WaitCursor waiting;
    QWidget* window = GetSafeWidget();
    if (window) window->setEnabled(false);
    response.reset(RunOffUiThread([request = MakeChatRequest(link_), url] { return request(url); }));
    if (window) window->setEnabled(true);
  }
  if (IsEnded()) {
    return;  // closed from the window manager while the server was asked
  }
  // An empty response is no answer either: the host was not found, or the
  // server closed without a word.
  if (!response || response->length == 0) {
    AfxMessageBox(boxes, kAccountNoResponseText, MB_OK);
    return;
  }
  const ChatAccountReply reply = ParseAccountReply(FindReplyBody(*response, kChatReplyLimit).value_or(""));
  response.reset();
  switch (reply.outcome) {
    case ChatAccountReply::kSuccess:
      accountId = reply.accountId;
      EndDialog(IDOK);
      break;
    case ChatAccountReply::kFailure:
      AfxMessageBox(boxes, reply.message, MB_OK);
      break;
    case ChatAccountReply::kNone:
      break;
  }
}
