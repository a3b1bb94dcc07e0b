// "KOVRA CHAT" in the options dialog runs the real chat account dialog
// against the chat stand-in, run as a local server in a private network:
// the nick name and e-mail address come filled in, and the account made
// reaches the settings only through the options dialog's OK.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "netinfo/testing/ScriptedMib.h"
#include "resources/ProgramResources.h"
#include "tests/dialogs/OptionsRig.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/support/PrivateNetwork.h"
#include "tests/testbed/support/StandinProcess.h"

namespace {

constexpr const char* kAccountHost = "www.kovra.com";
constexpr const char* kAccountAddress = "127.0.0.4";

class OptionsChatAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InPrivateNetwork()) GTEST_SKIP() << PrivateNetworkFailure();
    InstallProgramResources();
    standins_ = std::make_unique<StandinProcess>(StandinAddresses{{{"site", std::string(kAccountAddress) + ":80"}}});
    ASSERT_TRUE(standins_->ready()) << standins_->failure();
    http_.cache = &cache_;
    http_.resolver = [](const std::string& host) -> std::optional<uint32_t> {
      if (host != kAccountHost) return std::nullopt;
      return inet_addr(kAccountAddress);
    };
    rig_.chatAccount =
        ChatAccountDialogRunner(rig_.presenters.Get(), ChatLink{"chat.kovra.com", kAccountHost, &userAgent_, http_});
    settings_.chatNick = "zoé";
    settings_.email = "zoe@exemple.fr";
  }

  // Registers through "KOVRA CHAT", then ends the options dialog with `end`.
  void RegisterThenEnd(int end) {
    rig_.Run({[end](CDialog& d) {
                d.WindowCommand(1017, BN_CLICKED);
                d.WindowCommand(end, BN_CLICKED);
              },
              [](CDialog& account) {
                EXPECT_EQ(account.Template().id, 162);
                EXPECT_EQ(account.GetDlgItemText(1056), "zoé");
                EXPECT_EQ(account.GetDlgItemText(1015), "zoe@exemple.fr");
                account.SetDlgItemText(1063, "sésame");
                account.SetDlgItemText(1014, "sésame");
                account.WindowCommand(IDOK, BN_CLICKED);
                EXPECT_TRUE(account.IsEnded()) << "the service said yes";
              }});
  }

  const std::string userAgent_ = "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0";
  std::unique_ptr<StandinProcess> standins_;
  HostAddressCache cache_;
  HttpGetOptions http_;
  TempRegistry registry_;
  ScriptedMib mib_;
  Settings settings_;
  TestSupervisor supervised_;
  SessionState& state_ = supervised_.state;
  DiscoveryResults discovery_;
  OptionsRig rig_{mib_, settings_, supervised_.supervisor, discovery_};
};

TEST_F(OptionsChatAccountTest, TheAccountMadeIsTakenBackByOk) {
  RegisterThenEnd(IDOK);
  EXPECT_GT(settings_.chatID, 0);
  EXPECT_EQ(settings_.chatNick, "zoé");
  EXPECT_EQ(settings_.chatPass, "sésame");
  EXPECT_EQ(settings_.email, "zoe@exemple.fr");
  EXPECT_EQ(settings_.chatConf, 0);
  EXPECT_EQ(rig_.saves, 1);
}

TEST_F(OptionsChatAccountTest, AnnulerLosesTheAccountTheServerNowHolds) {
  RegisterThenEnd(IDCANCEL);
  EXPECT_NE(standins_->Log("site").find("nom=zo%C3%A9"), std::string::npos) << standins_->Log("site");
  EXPECT_EQ(settings_.chatID, -1);
  EXPECT_EQ(settings_.chatPass, "");
  EXPECT_EQ(settings_.chatConf, 1);
  EXPECT_EQ(rig_.saves, 0);
}

}  // namespace
