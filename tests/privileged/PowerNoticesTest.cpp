// The start's notice of a missing power: what will not work, and the one
// way to mend it that fits why.

#include "privileged/PowerNotices.h"

#include <gtest/gtest.h>

namespace {

TEST(MissingPowersNotice, SaysWhatWillNotWorkAndTheMendThatFitsWhy) {
  ProgramPowers powerless;
  powerless.helperStarted = true;
  powerless.helperPath = "/usr/lib/x86_64-linux-gnu/orvandile/orvandile-helper";
  powerless.pings = true;
  ProgramPowers notStarted;
  notStarted.helperFailure = "/x/orvandile-helper : No such file or directory";
  ProgramPowers outside;
  outside.outsideGroup = HelperGroupShortfall{"orvandile", "marie", false};
  ProgramPowers joinedLater;
  joinedLater.outsideGroup = HelperGroupShortfall{"orvandile", "marie", true};
  const struct {
    const char* what;
    ProgramPowers powers;
    std::vector<std::string> said;
    std::vector<std::string> unsaid;
  } cases[] = {
      {"a helper without its capabilities", powerless,
       {"changer les routes", "mettre l'horloge",
        "sudo setcap cap_net_admin,cap_net_raw,cap_sys_time+ep /usr/lib/x86_64-linux-gnu/orvandile/orvandile-helper"},
       {"pings", "adduser"}},
      {"no helper to start", notStarted, {"n'a pas pu démarrer (/x/orvandile-helper : No such file or directory)",
                                          "sudo apt install --reinstall orvandile", "pings"}, {"setcap"}},
      {"a user outside the helper's group", outside,
       {"réservé aux membres du groupe «\u00A0orvandile\u00A0»", "l'utilisateur «\u00A0marie\u00A0» ne fait pas partie",
        "    sudo adduser marie orvandile\n", "ouvrez-en une nouvelle", "changer les routes", "pings", "l'horloge"},
       {"setcap", "reinstall"}},
      {"a user who joined the group after the session began", joinedLater,
       {"«\u00A0marie\u00A0» en fait partie", "fermez la session et ouvrez-en une nouvelle"}, {"adduser", "setcap"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string notice = MissingPowersNotice(c.powers);
    for (const std::string& text : c.said) EXPECT_NE(notice.find(text), std::string::npos) << text << "\n" << notice;
    for (const std::string& text : c.unsaid) EXPECT_EQ(notice.find(text), std::string::npos) << text << "\n" << notice;
  }
  ProgramPowers whole;
  whole.helperStarted = whole.routes = whole.pings = whole.clock = true;
  EXPECT_EQ(MissingPowersNotice(whole), "");
}

}  // namespace
