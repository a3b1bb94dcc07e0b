#include "chat/CChatDlg.h"

#include <utility>

#include "chat/ChatEdits.h"
#include "chat/ChatReplies.h"
#include "chat/ChatText.h"
#include "chat/ChatUrls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "resources/ResourceIds.h"

CChatDlg::CChatDlg(const Presenters& presenters, ChatLink link)
    : CDialog(IDD_CHAT, presenters), link_(std::move(link)) {
  MapClicked(IDC_CHAT_SEND, [this] { Send(); });
  MapClicked(IDC_CHAT_QUIT, [this] { Quit(); });
  MapCommand(IDC_CHAT_INPUT, EN_CHANGE, [this] { OnInputChanged(); });
}

CChatDlg::~CChatDlg() {
  // The poll thread hands its work to this window: it goes first.
  pollThread_.reset();
  sendQueue_.reset();
}

void CChatDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_CHAT_INPUT, inputBox);
  DDX_Control(dx, IDC_CHAT_CONVERSATION, conversation);
  DDX_Control(dx, IDC_CHAT_NICKS, nickList);
  // The conversation is not exchanged: writing it back would throw its
  // scroll position away with every message sent.
  DDX_Text(dx, IDC_CHAT_INPUT, inputText);
}

BOOL CChatDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const ChatRequest request = MakeChatRequest(link_);
  const auto alive = AliveToken();
  ChatPostOutcomes outcomes{[this, alive] { PostToUiThread(alive, [this] { OnPostAnswered(); }); },
                            [this, alive](std::vector<std::string> texts) {
                              PostToUiThread(alive, [this, texts = std::move(texts)] { OnPostsLost(texts); });
                            }};
  sendQueue_ = std::make_unique<ChatSendQueue>(request, std::move(outcomes));
  ChatPollListener& listener = *this;
  pollThread_ = std::make_unique<ChatPollThread>(session_, link_.chatHost, request, listener);
  return 1;
}

LRESULT CChatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAT_APPEND) {
    const char* line = reinterpret_cast<const char*>(lParam);
    if (line != nullptr) {
      AppendToConversation(conversation, line, kConversationLimit);
    }
    return 1;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CChatDlg::JoinRoom(int32_t chatId, const std::string& chatPassword) {
  session_->accountId.store(chatId, std::memory_order_release);
  password = chatPassword;
  if (!inRoom_) {
    inRoom_ = true;
    session_->cursor.BeginStay();
  }
  ShowWindow(SW_SHOW);
  if (CutInputToRoom(inputBox, PostRoom())) {
    AfxMessageBox(GetPresenters().messageBoxes, kMessageTooLongText, MB_OK | MB_ICONEXCLAMATION);
  }
  if (joinPending_ || !sendQueue_) {
    return;
  }
  joinPending_ = true;
  ShowState();
  sendQueue_->Queue(ChatJoinUrl(link_.chatHost, chatId),
                    [this, stay = session_->cursor.Now().stay, alive = AliveToken()](const HttpResponse* response) {
                      std::optional<int32_t> cursor;
                      if (response != nullptr) {
                        cursor = ParseJoinReply(FindReplyBody(*response, kChatReplyLimit).value_or(""));
                      }
                      PostToUiThread(alive, [this, stay, cursor] { OnJoinAnswered(stay, cursor); });
                    });
}

void CChatDlg::OnJoinAnswered(uint32_t stay, std::optional<int32_t> cursor) {
  if (stay != session_->cursor.Now().stay || !inRoom_) {
    return;  // the user left before the reply came
  }
  joinPending_ = false;
  if (cursor) {
    session_->cursor.Set(*cursor);
  }
  session_->running.Set(true);
  ShowState();
}

std::size_t CChatDlg::PostRoom() const {
  return ChatPostRoom(link_, session_->accountId.load(std::memory_order_acquire), password);
}

void CChatDlg::Send() {
  if (!sendQueue_) {
    return;
  }
  UpdateData(true);
  const int32_t poster = session_->accountId.load(std::memory_order_acquire);
  // Typing keeps the input within one post; texts that came back together
  // may need more than one.
  const std::vector<std::string> posts = SplitIntoPosts(inputText, PostRoom());
  for (std::size_t i = 0; i < posts.size(); ++i) {
    if (!sendQueue_->QueuePost(ChatPostUrl(link_.chatHost, posts[i], poster, password), posts[i])) {
      inputText.clear();
      for (std::size_t kept = i; kept < posts.size(); ++kept) {
        inputText += (kept > i ? "\r\n" : "") + posts[kept];
      }
      UpdateData(false);
      AfxMessageBox(GetPresenters().messageBoxes, kSendQueueFullText, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  inputText.clear();
  UpdateData(false);
}

void CChatDlg::OnPostsLost(const std::vector<std::string>& texts) {
  UpdateData(true);
  std::string back;
  for (const std::string& text : texts) {
    if (!back.empty()) back += "\r\n";
    back += text;
  }
  if (!inputText.empty()) back += (back.empty() ? "" : "\r\n") + inputText;
  inputText = back;
  UpdateData(false);
  unsent_ = true;
  ShowState();
}

void CChatDlg::OnPostAnswered() {
  unsent_ = false;
  ShowState();
}

void CChatDlg::ShowState() {
  SetWindowText(joinPending_ ? kChatJoiningCaption : unsent_ ? kChatUnsentCaption : kChatCaption);
}

void CChatDlg::Quit() {
  session_->running.Set(false);
  inRoom_ = false;
  joinPending_ = false;
  session_->cursor.BeginStay();
  ShowState();
  ShowWindow(SW_HIDE);
  if (sendQueue_) {
    sendQueue_->Queue(ChatLeaveUrl(link_.chatHost, session_->accountId.load(std::memory_order_acquire)));
  }
}

void CChatDlg::OnOK() {}

void CChatDlg::OnCancel() { Quit(); }

void CChatDlg::OnInputChanged() {
  if (!CutInputToRoom(inputBox, PostRoom()) || tooLongBoxPending_) {
    return;
  }
  // Told once the edit is over, not from inside the edit's own change.
  tooLongBoxPending_ = true;
  PostToUiThread(AliveToken(), [this] {
    AfxMessageBox(GetPresenters().messageBoxes, kMessageTooLongText, MB_OK | MB_ICONEXCLAMATION);
    tooLongBoxPending_ = false;
  });
}

void CChatDlg::ReplaceNickList(const std::vector<std::string>& nickNames) {
  PostToUiThread(AliveToken(), [this, nickNames] {
    nickList.ResetContent();
    for (const std::string& name : nickNames) {
      nickList.InsertString(0, name);  // the list shows them in reverse reply order
    }
  });
}

void CChatDlg::AppendLine(const std::string& line) {
  PostToUiThread(AliveToken(),
                 [this, line] { SendMessage(WM_CHAT_APPEND, 0, reinterpret_cast<LPARAM>(line.c_str())); });
}
