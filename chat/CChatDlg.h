#pragma once
// CChatDlg: the chat room's window (template 161), modeless. The main window
// owns it for the whole run: created hidden at its start, shown by a join,
// hidden again by Quit. Its poll thread starts with the window and is joined
// when the window goes. Joins, posts and leaves go out one at a time, in the
// order they were made, on a sending thread of their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/ChatLink.h"
#include "chat/ChatPoller.h"
#include "chat/ChatSendQueue.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

// One display line for the conversation; lParam points to its UTF-8 text,
// which stays the sender's.
inline constexpr UINT WM_CHAT_APPEND = WM_USER + 2000;

// The conversation keeps at most this many characters; the oldest lines make
// room for new ones.
inline constexpr int kConversationLimit = 64 * 1024;

inline constexpr const char* kChatCaption = "Chat ...";
inline constexpr const char* kChatJoiningCaption = "Chat ... (connexion en cours)";
// Until a post gets through again: what was not sent is back in the input box.
inline constexpr const char* kChatUnsentCaption = "Chat ... (message non envoyé)";
inline constexpr const char* kMessageTooLongText =
    "Message trop long : la fin n'a pas été prise. Envoyez la suite dans un autre message.";
inline constexpr const char* kSendQueueFullText =
    "Trop de messages attendent d'être envoyés. Celui-ci reste dans la zone de saisie : "
    "renvoyez-le dans un instant.";

class CChatDlg : public CDialog, private ChatPollListener {
 public:
  // The presenters must outlive the window.
  CChatDlg(const Presenters& presenters, ChatLink link);
  ~CChatDlg() override;

  // The join, once the main window knows the account: the join request is
  // queued, the window shows (waiting in its caption until the join reply
  // comes) and takes the account id and password. Polling starts with the
  // reply, from the cursor it gives. A click while a join waits adds none.
  void JoinRoom(int32_t chatId, const std::string& chatPassword);

  const ChatLink& Link() const { return link_; }
  bool InRoom() const { return inRoom_; }
  // Encoded characters a post of the held account can carry.
  std::size_t PostRoom() const;

  // Shared with the poll thread: the running flag, the account id, the cursor.
  ChatSessionState& Session() { return *session_; }
  std::string password;  // ChatPass as taken at the join

  CEdit inputBox;      // 1059
  CEdit conversation;  // 1060
  CListBox nickList;   // 1058
  std::string inputText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  // Enter away from the buttons does nothing: the window stays in the room.
  void OnOK() override;
  // Escape and the close box leave the room, as QUIT does.
  void OnCancel() override;

 private:
  void Send();
  void Quit();
  void OnJoinAnswered(uint32_t stay, std::optional<int32_t> cursor);
  void OnInputChanged();
  // Posts that got no answer: their texts back in the input box, in the
  // order typed, before what the user has typed since.
  void OnPostsLost(const std::vector<std::string>& texts);
  void OnPostAnswered();
  // The caption tells whether the join is awaited or a message was not sent.
  void ShowState();

  // ChatPollListener, called on the poll thread: handed to the UI thread.
  void ReplaceNickList(const std::vector<std::string>& nickNames) override;
  void AppendLine(const std::string& line) override;

  ChatLink link_;
  const std::shared_ptr<ChatSessionState> session_ = std::make_shared<ChatSessionState>();
  bool inRoom_ = false;
  bool joinPending_ = false;
  bool tooLongBoxPending_ = false;
  bool unsent_ = false;  // a message came back to the input box

  // Workers last, so that they stop first.
  std::unique_ptr<ChatSendQueue> sendQueue_;
  std::unique_ptr<ChatPollThread> pollThread_;
};
