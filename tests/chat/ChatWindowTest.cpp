// The chat window and the chat account dialog against the chat and account
// stand-ins run as local servers, on port 80 of loopback addresses of a
// private network, through the program's real requests (HttpGet); scripted
// servers stand for a silent or a strange service.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chat/CChatAccountDlg.h"
#include "chat/CChatDlg.h"
#include "chat/ChatJoin.h"
#include "chat/ChatText.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "resources/ProgramResources.h"
#include "settings/Settings.h"
#include "tests/chat/ChatUiSupport.h"
#include "platform/ui/UiStallProbe.h"
#include "tests/http/support/LocalHttpServer.h"
#include "tests/support/PrivateNetwork.h"
#include "tests/testbed/support/StandinProcess.h"

namespace {

// The tests need both names: the chat host takes the joins, posts, polls and leaves, the account
// host takes registrations and changes of password. The links carry the names, and the resolver in
// SetUp turns them into loopback addresses.
constexpr const char* kChatHost = "chat.kovra.com";
constexpr const char* kAccountHost = "www.kovra.com";
// Ends in "\r\n" because the conversation's text is read back with such line breaks. Tests wait
// for it as the sign that the room is open, and count it to prove that a later join did not replay
// the room.
constexpr const char* kWelcome = "Kovra>Bienvenue dans le salon d'Orvandile !\r\n";
// Stand-ins for a server that holds the connection, one that answers oddly,
// and an address where nothing listens.
constexpr const char* kSilentHost = "silent.test";
constexpr const char* kOddHost = "odd.test";
constexpr const char* kNobodyHost = "nobody.test";

// One address for each name, so that servers which all listen on port 80 can run side by side. A
// name left out of the map, such as "unknown.test", stands for one that does not resolve.
const std::map<std::string, std::string> kAddresses = {
    {kChatHost, "127.0.0.3"}, {kAccountHost, "127.0.0.4"}, {kSilentHost, "127.0.0.5"},
    {kOddHost, "127.0.0.6"},  {kNobodyHost, "127.0.0.7"},
};

class ChatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InPrivateNetwork()) GTEST_SKIP() << PrivateNetworkFailure();
    InstallProgramResources();
    standins_ = std::make_unique<StandinProcess>(StandinAddresses{
        {{"chat", kAddresses.at(kChatHost) + ":80"}, {"site", kAddresses.at(kAccountHost) + ":80"}}});
    ASSERT_TRUE(standins_->ready()) << standins_->failure();
    http_.cache = &cache_;
    // Gives the address in network byte order, as inet_addr does: the bytes 127, 0, 0, 3 in memory
    // for the chat host. A name outside the map gives no address.
    http_.resolver = [](const std::string& host) -> std::optional<uint32_t> {
      const auto found = kAddresses.find(host);
      if (found == kAddresses.end()) return std::nullopt;
      return inet_addr(found->second.c_str());
    };
  }

  // The link holds a pointer to userAgent_, so it must not outlive the fixture. Windows and
  // dialogs are locals of the tests and go before the fixture's members do.
  ChatLink Link(const std::string& chatHost = kChatHost, const std::string& accountHost = kAccountHost) {
    return ChatLink{chatHost, accountHost, &userAgent_, http_};
  }

  // A chat window as the main window makes it: modeless, hidden.
  std::unique_ptr<CChatDlg> MakeChat(const std::string& chatHost = kChatHost) {
    auto chat = std::make_unique<CChatDlg>(presenters_.Get(), Link(chatHost));
    chat->Create(nullptr, false);
    // Not painted: Qt, not built for the thread sanitizer, paints through a
    // thread pool whose hand-overs it cannot see. The chat's threads touch
    // nothing of Qt's.
    chat->Window()->setUpdatesEnabled(false);
    return chat;
  }

  // An account made on the service, held as the settings hold it after the first join.
  Settings Registered(const std::string& nick, const std::string& password) {
    // Registers by a request of its own, without the dialog, so that a test can begin with an
    // existing account.
    Settings settings;
    const ChatLink link = Link();
    const HttpResponsePtr reply(MakeChatRequest(link)(ChatRegisterUrl(kAccountHost, nick, password, "")));
    // With no reply, or no body found in it, the parser is handed an empty string instead of a
    // null.
    const ChatAccountReply account =
        ParseAccountReply(reply ? FindReplyBody(*reply, kChatReplyLimit).value_or("") : "");
    // Not an ASSERT, because googletest's fatal checks return without a value and this function
    // returns settings. After a failure here the test goes on and fails further down.
    EXPECT_EQ(account.outcome, ChatAccountReply::kSuccess) << account.message;
    settings.chatID = account.accountId;
    settings.chatNick = nick;
    settings.chatPass = password;
    // With 0 and an account id, JoinChatRoom goes straight to the room without running the account
    // dialog.
    settings.chatConf = 0;
    return settings;
  }

  // Joins with settings and waits until the room's welcome shows.
  void JoinAndWait(Settings& settings, CChatDlg& chat) {
    // The settings need no saving here, hence the empty callback. A failed wait below ends only
    // this helper, not the test that called it.
    JoinChatRoom(settings, chat, [] {});
    ASSERT_TRUE(SpinUntil([&] { return Shows(chat, kWelcome); })) << ConversationOf(chat);
  }

  // Counts occurrences in the whole log, not lines or exact parameters: a piece ending in "idc=1"
  // would also be found in "idc=12".
  int Logged(const std::string& server, const std::string& piece) {
    return CountIn(standins_->Log(server), piece);
  }

  // A press and release through Qt, so the button's own path to its command is tested too, not
  // just the command.
  static void Click(CChatDlg& chat, int id) {
    QTest::mouseClick(chat.GetDlgItem(id)->GetSafeWidget(), Qt::LeftButton);
  }

  // Gives the Qt widget behind the input box, for what the dialog calls do not offer: the caret,
  // pastes and single keys.
  static QPlainTextEdit* InputOf(CChatDlg& chat) {
    return qobject_cast<QPlainTextEdit*>(chat.inputBox.GetSafeWidget());
  }

  const std::string userAgent_ = "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0";
  HostAddressCache cache_;
  HttpGetOptions http_;
  TestPresenters presenters_;
  std::unique_ptr<StandinProcess> standins_;
};

TEST_F(ChatWindowTest, FirstJoinRegistersThroughTheAccountDialogSavesAndShowsTheRoom) {
  auto chat = MakeChat();
  Settings settings;
  int saves = 0;
  presenters_.modal.Then([](CDialog& dialog) {
    FillAndPressOk(dialog, {"zoé", "zoe@exemple.fr", "", "sésame", "sésame"});
  });
  JoinChatRoom(settings, *chat, [&] { ++saves; });

  EXPECT_EQ(presenters_.modal.TemplatesRun(), std::vector<int>{162});
  EXPECT_EQ(saves, 1);
  EXPECT_GT(settings.chatID, 0);
  EXPECT_EQ(settings.chatNick, "zoé");
  EXPECT_EQ(settings.email, "zoe@exemple.fr");
  EXPECT_EQ(settings.chatPass, "sésame");
  EXPECT_EQ(settings.chatConf, 0);
  EXPECT_TRUE(chat->IsWindowVisible());
  EXPECT_EQ(chat->GetWindowText(), kChatJoiningCaption);  // until the join reply is in

  ASSERT_TRUE(SpinUntil([&] {
    return Shows(*chat, kWelcome) && NickListOf(*chat) == std::vector<std::string>{"zoé"};
  })) << ConversationOf(*chat);
  EXPECT_EQ(chat->GetWindowText(), kChatCaption);
  EXPECT_EQ(chat->Session().accountId.load(), settings.chatID);
  EXPECT_EQ(Logged("chat", "connect=1&idc=" + std::to_string(settings.chatID)), 1);
  EXPECT_NE(standins_->Log("chat").find(userAgent_), std::string::npos);
}

TEST_F(ChatWindowTest, WithoutAnAccountNoJoinIsSentAndTheWindowStaysHidden) {
  struct Case {
    int chatConf;
    std::vector<int> dialogsRun;
  };
  // Without an account, chatConf decides whether the dialog is offered: 1 runs template 162, which
  // is cancelled here, and 0 runs nothing. Both must end without a save, a join or a visible
  // window.
  for (const Case& c : {Case{1, {162}}, Case{0, {}}}) {
    // Presenters of its own for each case, so that TemplatesRun() lists only the dialogs of that
    // case.
    TestPresenters presenters;
    CChatDlg chat(presenters.Get(), Link());
    chat.Create(nullptr, false);
    Settings settings;
    settings.chatConf = c.chatConf;
    int saves = 0;
    JoinChatRoom(settings, chat, [&] { ++saves; });  // the dialog, if any, is cancelled
    EXPECT_EQ(presenters.modal.TemplatesRun(), c.dialogsRun);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(settings.chatConf, c.chatConf);
    EXPECT_FALSE(chat.IsWindowVisible());
    EXPECT_FALSE(chat.InRoom());
  }
  EXPECT_EQ(Logged("chat", "kovramessager_user_in.php"), 0);
  EXPECT_EQ(Logged("site", "kovramessager_user_in.php"), 0);
}

TEST_F(ChatWindowTest, ABurstOfMessagesComesBackFromThePollInTheOrderTypedAndAsStored) {
  Settings settings = Registered("zoé", "sésame");
  auto chat = MakeChat();
  JoinAndWait(settings, *chat);

  // The first message has accents, signs that mean something in a query or a record, and a line
  // break; the second is empty and is still posted.
  const std::vector<std::string> typed = {"Ligne une : é € & + #\r\ndeux", ""};
  std::vector<std::string> messages = typed;
  for (int i = 0; i < 10; ++i) messages.push_back("message " + std::to_string(i));
  for (const std::string& message : messages) {
    chat->SetDlgItemText(1059, message);
    Click(*chat, 1020);
    // The box empties on the click itself, before any answer, which lets the next message be typed
    // at once.
    EXPECT_EQ(chat->GetDlgItemText(1059), "");
  }
  // The last message typed is enough to wait for: if the order holds, the others are already
  // shown, and the loop below checks that they are.
  ASSERT_TRUE(SpinUntil([&] { return Shows(*chat, "zoé>message 9\r\n"); })) << ConversationOf(*chat);

  // The stand-in keeps "#" apart from its record marks.
  const std::string conversation = ConversationOf(*chat);
  std::vector<std::string> lines = {"zoé>Ligne une : é € & + ♯\r\ndeux\r\n", "zoé>\r\n"};
  for (int i = 0; i < 10; ++i) lines.push_back("zoé>message " + std::to_string(i) + "\r\n");
  // Each search starts where the line before ended, so a line shown too early is not found and
  // fails the test.
  std::size_t previous = 0;
  for (const std::string& line : lines) {
    const std::size_t at = conversation.find(line, previous);
    ASSERT_NE(at, std::string::npos) << line << " after " << previous << " in\n" << conversation;
    // The ending "\r\n" keeps the count exact: "zoé>\r\n" matches only the empty message, not the
    // start of the others.
    EXPECT_EQ(CountIn(conversation, line), 1) << line;
    previous = at + line.size();
  }
  // 2 typed and 10 numbered messages make 12 posts, the empty one included. The join's
  // "kovramessager_user_in.php" does not contain this piece and so is not counted.
  EXPECT_EQ(Logged("chat", "kovramessager_in.php"), 12);
}

TEST_F(ChatWindowTest, QuitCloseAndEscapeEachSendOneLeaveAndAJoinAgainResumesFromTheCursor) {
  Settings settings = Registered("zoé", "sésame");
  OtherClient bob(Link());
  ASSERT_TRUE(bob.Enter("bob", "b"));
  auto chat = MakeChat();
  JoinAndWait(settings, *chat);
  ASSERT_TRUE(bob.Post("avant"));
  ASSERT_TRUE(SpinUntil([&] { return Shows(*chat, "bob>avant\r\n"); }));
  const std::string leave = "connect=2&idc=" + std::to_string(settings.chatID);

  const std::vector<std::function<void()>> waysOut = {
      [&] { Click(*chat, 1062); },
      [&] { chat->SendMessage(WM_CLOSE, 0, 0); },
      [&] { QTest::keyClick(InputOf(*chat), Qt::Key_Escape); },
  };
  for (std::size_t i = 0; i < waysOut.size(); ++i) {
    // Enter away from the buttons leaves the window in the room.
    chat->WindowCommand(IDOK, BN_CLICKED);
    EXPECT_TRUE(chat->IsWindowVisible());

    waysOut[i]();
    EXPECT_FALSE(chat->IsWindowVisible()) << i;
    EXPECT_FALSE(chat->Session().running.IsSet()) << i;
    ASSERT_TRUE(SpinUntil([&] { return Logged("chat", leave) == static_cast<int>(i + 1); })) << i;

    const std::string whileAway = "pendant l'absence " + std::to_string(i);
    ASSERT_TRUE(bob.Post(whileAway));
    JoinChatRoom(settings, *chat, [] {});
    ASSERT_TRUE(SpinUntil([&] { return Shows(*chat, "bob>" + whileAway + "\r\n"); })) << ConversationOf(*chat);
    EXPECT_TRUE(chat->IsWindowVisible());
  }
  // The stand-in gives a later join no cursor: the window went on from its
  // own, so no line came twice.
  const std::string conversation = ConversationOf(*chat);
  EXPECT_EQ(CountIn(conversation, kWelcome), 1);
  EXPECT_EQ(CountIn(conversation, "bob>avant\r\n"), 1);
  EXPECT_EQ(CountIn(conversation, "pendant l'absence"), 3);
  EXPECT_EQ(Logged("chat", leave), 3);
}

TEST_F(ChatWindowTest, TheJoinReplyGivesTheCursorAndAJoinWithoutResponseStillOpensTheRoom) {
  LocalHttpServer odd(kAddresses.at(kOddHost), ReplyWith("HTTP/1.0 200 OK\r\n\r\nL:77"));
  ASSERT_TRUE(odd.Listening());
  const auto polledFrom77 = [&] {
    const auto requests = odd.Requests();
    return std::any_of(requests.begin(), requests.end(), [](const std::string& request) {
      return request.rfind("GET /kovramessager/kovramessager_out.php?depuis=77 ", 0) == 0;
    });
  };
  struct Case {
    std::string chatHost;
    int32_t cursor;
  };
  for (const Case& c : {Case{kOddHost, 77}, Case{kNobodyHost, 5}}) {
    auto chat = MakeChat(c.chatHost);
    chat->Session().cursor.Set(5);
    chat->JoinRoom(12, "pw");
    EXPECT_TRUE(chat->IsWindowVisible());
    ASSERT_TRUE(SpinUntil([&] { return chat->GetWindowText() == kChatCaption; })) << c.chatHost;
    EXPECT_TRUE(chat->Session().running.IsSet()) << c.chatHost;
    EXPECT_EQ(chat->Session().cursor.Value(), c.cursor) << c.chatHost;
    if (c.chatHost == kOddHost) {
      // The polls ask from the join reply's cursor; their own answer, no
      // poll reply, leaves it there.
      ASSERT_TRUE(SpinUntil(polledFrom77));
      EXPECT_EQ(chat->Session().cursor.Value(), 77);
    }
  }
}

TEST_F(ChatWindowTest, TypingPastWhatOnePostCarriesIsCutTheUserToldAndTheMessageArrivesWhole) {
  Settings settings = Registered("zoé", "sésame");
  auto chat = MakeChat();
  JoinAndWait(settings, *chat);
  const std::size_t room = chat->PostRoom();
  EXPECT_GT(room, 700u);

  // Up to the room, nothing is said.
  QPlainTextEdit* input = InputOf(*chat);
  const std::string head = "début ";
  const std::string tail = " fin";
  // Each x takes one unit of the encoded size, so the text fills the room but for 2 units. The
  // paste below depends on exactly that gap.
  const std::string filler(room - 2 - EncodedChatTextSize(head + tail), 'x');
  TypeInto(input, QString::fromUtf8(head + filler + tail));
  // The message box comes through the event loop; without this turn the check below would pass
  // even if a box were on its way.
  QApplication::processEvents();
  EXPECT_TRUE(presenters_.messageBoxes.Texts().empty());

  // A paste in the middle keeps the text after it and loses its own end.
  QTextCursor caret = input->textCursor();
  // Caret positions count QString characters, not UTF-8 bytes: "début " is 6 characters but 7
  // bytes.
  caret.setPosition(static_cast<int>(QString::fromUtf8(head).size()));
  input->setTextCursor(caret);
  // The two free units take "ab"; the euro sign no longer fits and the paste is cut there, with
  // the caret left after the "b", at 6 + 2 = 8.
  input->insertPlainText(QStringLiteral("ab€cd"));
  EXPECT_EQ(chat->GetDlgItemText(1059), head + "ab" + filler + tail);
  EXPECT_EQ(input->textCursor().position(), static_cast<int>(QString::fromUtf8(head).size()) + 2);
  ASSERT_TRUE(SpinUntil([&] { return !presenters_.messageBoxes.Texts().empty(); }));
  EXPECT_EQ(presenters_.messageBoxes.Texts(), std::vector<std::string>{kMessageTooLongText});

  // Typed at the end, one key too many is refused too.
  input->moveCursor(QTextCursor::End);
  TypeInto(input, QStringLiteral("!"));
  EXPECT_EQ(chat->GetDlgItemText(1059), head + "ab" + filler + tail);

  Click(*chat, 1020);
  ASSERT_TRUE(SpinUntil([&] { return Shows(*chat, "zoé>" + head + "ab" + filler + tail + "\r\n"); }));
}

TEST_F(ChatWindowTest, PostsPastTheWaitingLimitAreRefusedAndTheTextStaysToBeSentAgain) {
  // The server accepts the connection and leaves it open without an answer, so the join stays
  // under way for the whole test.
  ServerScript holding;
  holding.closeAfter = false;
  LocalHttpServer silent(kAddresses.at(kSilentHost), holding);
  ASSERT_TRUE(silent.Listening());
  http_.exchangeTimeout = std::chrono::milliseconds(1500);  // bounds the stop at the end
  auto chat = MakeChat(kSilentHost);
  chat->JoinRoom(12, "pw");  // held by the server
  // The join must hold the connection before the first post is made; the posts then wait behind it
  // and the limit can be reached.
  ASSERT_TRUE(SpinUntil([&] { return silent.Connections() == 1; }));
  // Exactly as many posts as may wait, all accepted without a word; the next one is the first to
  // be refused.
  for (std::size_t i = 0; i < kChatPostsWaitingLimit; ++i) {
    chat->SetDlgItemText(1059, "message " + std::to_string(i));
    Click(*chat, 1020);
  }
  EXPECT_TRUE(presenters_.messageBoxes.Texts().empty());
  chat->SetDlgItemText(1059, "un de trop");
  Click(*chat, 1020);
  // Told during the click itself, so no events need to be spun before the check.
  EXPECT_EQ(presenters_.messageBoxes.Texts(), std::vector<std::string>{kSendQueueFullText});
  EXPECT_EQ(chat->GetDlgItemText(1059), "un de trop");
}

// A post the server does not answer comes back to the input box with the
// posts that waited behind it (not sent), in the order typed, and the
// caption says it; the next SEND posts them once the server answers again.
TEST_F(ChatWindowTest, PostsThatGetNoAnswerComeBackToTheInputBoxAndGoWithTheNextSend) {
  ServerScript holding;
  holding.closeAfter = false;
  auto server = std::make_unique<LocalHttpServer>(kAddresses.at(kSilentHost), holding);
  ASSERT_TRUE(server->Listening());
  http_.exchangeTimeout = std::chrono::milliseconds(1500);
  auto chat = MakeChat(kSilentHost);
  chat->JoinRoom(12, "pw");  // held by the server, then no answer
  ASSERT_TRUE(SpinUntil([&] { return chat->GetWindowText() == kChatCaption; }, std::chrono::seconds(10)));
  for (const char* message : {"un", "deux é"}) {
    chat->SetDlgItemText(1059, message);
    Click(*chat, 1020);
    EXPECT_EQ(chat->GetDlgItemText(1059), "") << "taken to be sent";
  }
  chat->SetDlgItemText(1059, "trois, en cours");  // typed while they wait
  ASSERT_TRUE(SpinUntil([&] { return chat->GetWindowText() == kChatUnsentCaption; }, std::chrono::seconds(10)));
  EXPECT_EQ(chat->GetDlgItemText(1059), "un\r\ndeux é\r\ntrois, en cours");
  EXPECT_TRUE(presenters_.messageBoxes.Texts().empty()) << "told in the caption, not by a box";

  server.reset();  // the server answers again
  server = std::make_unique<LocalHttpServer>(kAddresses.at(kSilentHost), ReplyWith("HTTP/1.0 200 OK\r\n\r\n"));
  ASSERT_TRUE(server->Listening());
  Click(*chat, 1020);
  ASSERT_TRUE(SpinUntil([&] { return chat->GetWindowText() == kChatCaption; }, std::chrono::seconds(10)));
  EXPECT_EQ(chat->GetDlgItemText(1059), "");
  const std::vector<std::string> requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u) << "one post, as the box held one message";
  EXPECT_NE(requests[0].find("message=un\\ndeux+%C3%A9\\ntrois%2C+en+cours&"), std::string::npos) << requests[0];
}

TEST(ChatConversation, DropsItsOldestLinesPastItsLimitAndKeepsTheNewestWhole) {
  InstallProgramResources();
  TestPresenters presenters;
  CChatDlg chat(presenters.Get(), ChatLink{});
  chat.Create(nullptr, false);
  // The message carries a bare pointer to the text, which is good only because SendMessage returns
  // after the window has handled it.
  const auto append = [&](const std::string& line) {
    chat.SendMessage(WM_CHAT_APPEND, 0, reinterpret_cast<LPARAM>(line.c_str()));
  };
  // Each line is 6 + 4 + 1 + 88 = 99 characters and a break: 100 as the limit counts, 101 bytes as
  // read back with "\r\n". The 1000 added keeps the number at four digits, so all lines have the
  // same length.
  const auto line = [](int i) { return "ligne " + std::to_string(1000 + i) + " " + std::string(88, 'x') + "\r\n"; };
  // 50 lines more than the limit holds, so the oldest must go.
  const int count = kConversationLimit / 100 + 50;
  for (int i = 0; i < count; ++i) append(line(i));

  std::string text = ConversationOf(chat);
  // The limit counts a line break as one character, so the "\r" is taken out before comparing.
  const std::size_t characters = QString::fromUtf8(text).remove('\r').size();
  EXPECT_LE(characters, static_cast<std::size_t>(kConversationLimit));
  // Less than one line below the limit: no more lines were dropped than needed.
  EXPECT_GT(characters, static_cast<std::size_t>(kConversationLimit) - 100);
  EXPECT_EQ(text.rfind("ligne ", 0), 0u);  // starts with a whole line
  EXPECT_EQ(text.substr(text.size() - line(count - 1).size()), line(count - 1));
  std::string kept;
  for (int i = count - static_cast<int>(text.size() / line(0).size()); i < count; ++i) kept += line(i);
  EXPECT_EQ(text, kept);  // the newest lines, in order, none missing

  // A line longer than the whole limit stays, alone.
  const std::string huge = std::string(static_cast<std::size_t>(kConversationLimit) + 10, 'y') + "\r\n";
  append(huge);
  EXPECT_EQ(ConversationOf(chat), huge);
  append("suite\r\n");
  // The oversized line goes as a whole as soon as another follows it.
  EXPECT_EQ(ConversationOf(chat), "suite\r\n");
  auto* view = qobject_cast<QPlainTextEdit*>(chat.conversation.GetSafeWidget());
  // Qt counts the closing paragraph mark as a character, so the last caret position is one less
  // than the count.
  EXPECT_EQ(view->textCursor().position(), view->document()->characterCount() - 1);  // the caret at the end
}

class ChatAccountDialogTest : public ChatWindowTest {
 protected:
  // Runs the dialog opened with a nick name; each step fills it and presses OK.
  int Run(const ChatLink& link, const std::string& openedWith, const std::vector<AccountFields>& steps,
          int32_t* accountId = nullptr) {
    CChatAccountDlg dialog(presenters_.Get(), link);
    dialog.nickName = openedWith;
    // Runs inside DoModal, so the references it captures are still alive.
    presenters_.modal.Then([&](CDialog& d) {
      for (const AccountFields& step : steps) {
        // Stops the steps if an earlier one closed the dialog, since each step but the last is
        // expected to leave it open.
        ASSERT_FALSE(d.IsEnded());
        FillAndPressOk(d, step);
      }
    });
    const int result = static_cast<int>(dialog.DoModal());
    if (accountId != nullptr) *accountId = dialog.accountId;
    return result;
  }
};

TEST_F(ChatAccountDialogTest, RegistersAndChangesThePasswordOnlyOnTheServicesSuccess) {
  int32_t zoe = -1;
  EXPECT_EQ(Run(Link(), "",
                {
                    {"zoé", "z@exemple.fr", "", "un", "deux"},  // told, nothing sent
                    {"", "", "", "", ""},                       // an empty register request
                    {"Kovra", "", "", "pw", "pw"},              // the service's refusal
                    {"zoé", "z@exemple.fr", "", "sésame", "sésame"},
                },
                &zoe),
            IDOK);
  EXPECT_GT(zoe, 0);
  const std::vector<std::string> boxes = presenters_.messageBoxes.Texts();
  // Four steps but three boxes: the last step succeeds and closes the dialog without one.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], kPasswordsDifferText);
  EXPECT_EQ(boxes[1].rfind("Pseudo invalide", 0), 0u) << boxes[1];
  EXPECT_EQ(boxes[2], "Ce pseudo est déjà utilisé");
  EXPECT_EQ(Logged("site", "\"nom=&password=***&email=\""), 1);
  // The three steps that got past the dialog's own check; the one whose passwords differ sent
  // nothing.
  EXPECT_EQ(Logged("site", "nom="), 3);

  // From the options dialog, opened with the nick name: an old password
  // makes it a change of password of that account, whatever is typed over it.
  int32_t changed = -1;
  // The first step gives a wrong old password and is refused; the second gives the right one under
  // another nick name, and still changes the account the dialog was opened with.
  EXPECT_EQ(Run(Link(), "zoé",
                {
                    {"zoé", "", "faux", "neuf", "neuf"},
                    {"quelqu'un", "", "sésame", "neuf", "neuf"},
                },
                &changed),
            IDOK);
  EXPECT_EQ(changed, zoe);
  EXPECT_EQ(presenters_.messageBoxes.Texts().back(), "Ancien mot de passe incorrect");
  // Both tries name "zoé", its é sent as the UTF-8 bytes C3 A9; the name typed in the second step
  // is not sent.
  EXPECT_EQ(Logged("site", "update=zo%C3%A9&password=***&newpassword=***"), 2);
}

TEST_F(ChatAccountDialogTest, NoAnswerIsToldAnUnreadableOneIsNotAndTheDialogStaysOpen) {
  LocalHttpServer odd(kAddresses.at(kOddHost), ReplyWith("HTTP/1.0 200 OK\r\n\r\nBonjour"));
  ASSERT_TRUE(odd.Listening());
  LocalHttpServer mute(kAddresses.at(kSilentHost), ReplyWith(""));  // closes without a byte
  ASSERT_TRUE(mute.Listening());
  struct Case {
    std::string accountHost;
    std::vector<std::string> boxes;
  };
  // Nobody listening, a connection closed without a byte and a name that does not resolve are all
  // told alike. A reply that arrives but makes no sense brings no box.
  const Case cases[] = {
      {kNobodyHost, {kAccountNoResponseText}},
      {kSilentHost, {kAccountNoResponseText}},
      {"unknown.test", {kAccountNoResponseText}},
      {kOddHost, {}},
  };
  for (const Case& c : cases) {
    TestPresenters presenters;
    CChatAccountDlg dialog(presenters.Get(), Link(kChatHost, c.accountHost));
    presenters.modal.Then([](CDialog& d) {
      FillAndPressOk(d, {"zoé", "", "", "pw", "pw"});
      EXPECT_FALSE(d.IsEnded());
    });
    // The script ends with the dialog still open, and the run then ends as a cancel.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.accountHost;
    EXPECT_EQ(presenters.messageBoxes.Texts(), c.boxes) << c.accountHost;
    EXPECT_EQ(dialog.accountId, -1);
  }
  // The odd reply came from the server, so the request was really sent, and it was not tried
  // again.
  EXPECT_EQ(odd.Connections(), 1);
}

TEST_F(ChatAccountDialogTest, ASilentAccountServerLeavesTheWindowAnswering) {
  ServerScript holding;
  holding.closeAfter = false;
  LocalHttpServer silent(kAddresses.at(kSilentHost), holding);
  ASSERT_TRUE(silent.Listening());
  // Set before the link is made, and longer than the stall allowed at the end, so that the two can
  // be told apart.
  http_.exchangeTimeout = std::chrono::milliseconds(1500);
  TestPresenters presenters;
  CChatAccountDlg dialog(presenters.Get(), Link(kChatHost, kSilentHost));
  // Started before the dialog, so that it covers the whole exchange.
  UiStallProbe probe;
  presenters.modal.Then([](CDialog& d) { FillAndPressOk(d, {"zoé", "", "", "pw", "pw"}); });
  dialog.DoModal();
  QCoreApplication::processEvents();  // the probe's tick that is due
  // A UI thread blocked for the exchange would have stalled for about 1500 ms, well past the 1000
  // ms allowed below.
  EXPECT_EQ(presenters.messageBoxes.Texts(), std::vector<std::string>{kAccountNoResponseText});
  // The exchange took its whole time-out; the loop turned meanwhile.
  EXPECT_LT(probe.Longest(), std::chrono::milliseconds(1000));
}

}  // namespace
