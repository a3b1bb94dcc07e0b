// The chat window and the chat account dialog in the testbed world, from
// inside the PC: the host names come from the PC's hosts file, the requests
// cross the cable to the chat and account stand-ins, and a second user of
// the room speaks from the test. With ORV_CHAT_SCREENSHOT set, the window
// in its conversation is saved there as a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chat/CChatAccountDlg.h"
#include "chat/CChatDlg.h"
#include "chat/ChatJoin.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/ResourceSource.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "resources/render/WindowFrame.h"
#include "settings/Settings.h"
#include "tests/chat/ChatUiSupport.h"
#include "tests/testbed/support/World.h"

namespace {

const std::string kWelcome = "Kovra>Bienvenue dans le salon d'Orvandile !\r\n";

class ChatWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() != 0) return;
    world_ = new World();
    std::string why;
    if (!world_->Up(&why) || !world_->EnterPc(&why)) failure_ = new std::string(why);
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for the testbed world's network namespaces";
    ASSERT_EQ(failure_, nullptr) << *failure_;
    InstallProgramResources();
    http_.cache = &cache_;
  }

  ChatLink Link(const std::string& accountHost = kDefaultAccountHost) {
    return ChatLink{kDefaultChatHost, accountHost, &userAgent_, http_};
  }

  // What the chat server logged, one request a line.
  static std::string ChatLog() {
    std::ifstream in(std::string(std::getenv("ORV_WORLD_DIR")) + "/logs/chat.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void Click(CChatDlg& chat, int id) {
    QTest::mouseClick(chat.GetDlgItem(id)->GetSafeWidget(), Qt::LeftButton);
  }

  static void SaveScreenshot(CChatDlg& chat) {
    const char* path = std::getenv("ORV_CHAT_SCREENSHOT");
    if (path == nullptr) return;
    QApplication::processEvents();
    FrameLook look;
    look.caption = chat.Window()->windowTitle();
    look.icon = CurrentResources().Icon(IDI_MAIN);
    look.minimizeBox = true;
    EXPECT_TRUE(FramedWindow(chat.Window()->grab().toImage(), look).save(QString::fromLocal8Bit(path), "PNG"));
  }

  static World* world_;
  static std::string* failure_;
  const std::string userAgent_ = "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0";
  HostAddressCache cache_;
  HttpGetOptions http_;
  TestPresenters presenters_;
};

World* ChatWorldTest::world_ = nullptr;
std::string* ChatWorldTest::failure_ = nullptr;

TEST_F(ChatWorldTest, JoinsTalksWithASecondUserQuitsAndComesBackWhereItLeft) {
  CChatDlg chat(presenters_.Get(), Link());
  chat.Create(nullptr, false);
  Settings settings;
  presenters_.modal.Then([](CDialog& dialog) {
    FillAndPressOk(dialog, {"zoé", "zoe@exemple.fr", "", "sésame", "sésame"});
  });
  JoinChatRoom(settings, chat, [] {});
  ASSERT_GT(settings.chatID, 0) << ::testing::PrintToString(presenters_.messageBoxes.Texts());
  ASSERT_TRUE(SpinUntil([&] { return Shows(chat, kWelcome) && NickListOf(chat) == std::vector<std::string>{"zoé"}; }))
      << ConversationOf(chat);

  // Typed as a user types it: two lines, accents and the signs the query
  // and the records use; it comes back as the stand-in stored it.
  QWidget* input = chat.inputBox.GetSafeWidget();
  TypeInto(input, QStringLiteral("Ligne une : é € & + #\ndeux"));
  Click(chat, 1020);
  EXPECT_EQ(chat.GetDlgItemText(1059), "");
  const std::string mine = "zoé>Ligne une : é € & + ♯\r\ndeux\r\n";
  ASSERT_TRUE(SpinUntil([&] { return Shows(chat, mine); })) << ConversationOf(chat);

  OtherClient bob(Link());
  ASSERT_TRUE(bob.Enter("bob", "b"));
  ASSERT_TRUE(bob.Post("Salut zoé ! Ça va ?"));
  ASSERT_TRUE(SpinUntil([&] {
    return Shows(chat, "bob>Salut zoé ! Ça va ?\r\n") && NickListOf(chat) == std::vector<std::string>{"bob", "zoé"};
  })) << ConversationOf(chat);
  TypeInto(input, QStringLiteral("Très bien, merci."));
  Click(chat, 1020);
  ASSERT_TRUE(SpinUntil([&] { return Shows(chat, "zoé>Très bien, merci.\r\n"); }));
  SaveScreenshot(chat);

  const std::string leave = "connect=2&idc=" + std::to_string(settings.chatID);
  Click(chat, 1062);
  EXPECT_FALSE(chat.IsWindowVisible());
  ASSERT_TRUE(SpinUntil([&] { return CountIn(ChatLog(), leave) == 1; }));
  ASSERT_TRUE(bob.Post("Tu es partie ?"));

  JoinChatRoom(settings, chat, [] {});
  EXPECT_EQ(presenters_.modal.TemplatesRun().size(), 1u);  // the account dialog came once
  ASSERT_TRUE(SpinUntil([&] { return Shows(chat, "bob>Tu es partie ?\r\n"); })) << ConversationOf(chat);
  const std::string conversation = ConversationOf(chat);
  for (const std::string& line : {kWelcome, mine, std::string("bob>Salut zoé ! Ça va ?\r\n")}) {
    EXPECT_EQ(CountIn(conversation, line), 1) << line;
  }
  EXPECT_EQ(CountIn(ChatLog(), leave), 1);
}

TEST_F(ChatWorldTest, TheAccountDialogRegistersChangesThePasswordAndSaysWhatWentWrong) {
  const auto run = [&](const ChatLink& link, const std::string& openedWith, const AccountFields& fields) {
    CChatAccountDlg dialog(presenters_.Get(), link);
    dialog.nickName = openedWith;
    presenters_.modal.Then([&](CDialog& d) { FillAndPressOk(d, fields); });
    const INT_PTR result = dialog.DoModal();
    return result == IDOK ? dialog.accountId : -1;
  };
  const int32_t max = run(Link(), "", {"max", "max@exemple.fr", "", "un", "un"});
  EXPECT_GT(max, 0);
  EXPECT_EQ(run(Link(), "max", {"max", "", "un", "deux", "deux"}), max);
  EXPECT_TRUE(presenters_.messageBoxes.Texts().empty());

  EXPECT_EQ(run(Link(), "", {"Kovra", "", "", "pw", "pw"}), -1);
  EXPECT_EQ(run(Link(), "", {"max", "", "", "pw", "autre"}), -1);
  // Nothing listens on the PC's own port 80.
  EXPECT_EQ(run(Link("127.0.0.1"), "", {"max", "", "", "pw", "pw"}), -1);
  EXPECT_EQ(presenters_.messageBoxes.Texts(),
            (std::vector<std::string>{"Ce pseudo est déjà utilisé", kPasswordsDifferText, kAccountNoResponseText}));

  // The new password is the one the room knows now.
  ChatLink link = Link();
  const HttpResponsePtr reply(MakeChatRequest(link)(ChatPostUrl(kDefaultChatHost, "avec le neuf", max, "deux")));
  ASSERT_TRUE(reply);
  EXPECT_EQ(FindReplyBody(*reply, kChatReplyLimit).value_or(""), "OK");
}

}  // namespace
