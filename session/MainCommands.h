#pragma once
// What the main window's commands do to AOL, the routes and the supervisor,
// apart from its widgets: whether quitting asks first, Kill AOL, Reset, the
// end of the user's session, and the addresses handed to the browser and the
// mail program.

#include <cstdint>
#include <optional>
#include <string>

#include "netinfo/MibAccess.h"
#include "session/AolAutomation.h"
#include "session/SessionRoutes.h"
#include "session/SessionContext.h"
#include "session/SessionSupervisor.h"

inline constexpr const char* kQuitQuestionCaption = "Orvandile - Fermeture en mode connecté";
inline constexpr const char* kQuitQuestionText =
    "Orvandile a détecté que Aol est actif et connecté.\n\n"
    "* Si AOL reste actif et connecté :\n"
    "    Vous pouvez relancer normalement Orvandile.\n\n"
    "* Si vous déconnectez maintenant AOL :\n"
    "    Vous pouvez relancer Orvandile mais il faudra\n"
    "    cliquer sur le bouton \"Reset\" du dialoque principal\n"
    "    pour réinitialiser la table de routage.\n\n"
    "* Si vous quittez maintenant AOL :\n"
    "    Vous pouvez relancer normalement Orvandile.\n\n"
    "Voulez vous quitter Orvandile ?";

inline constexpr const char* kHelpFileName = "noticedoc.htm";
inline constexpr const char* kHelpMissingText =
    "La page d'aide noticedoc.htm est introuvable : elle s'installe avec Orvandile, dans "
    "share/orvandile.";
inline constexpr const char* kMakersHomePath = "/index.php?orvandile=1";
// The makers' support address: the banner's first sentence, and its link
// until the makers' site gives another.
inline constexpr const char* kSupportAddress = "support@kovra.com";

class MainCommands {
 public:
  MainCommands(const SessionContext& session, SessionSupervisor& supervisor, SessionRoutes& routes);

  // True when AOL showed its connected caption at the last watching tick,
  // over the cable, and was not killed in this run: quitting then asks.
  bool QuitNeedsQuestion() const;
  // AOL ended, and the routes given back as they were (in telephone-modem
  // mode too). Nothing when AOL is not running.
  void KillAol();
  // The routes given back (not in telephone-modem mode), and the supervisor
  // back to watching.
  void Reset();
  // The user's session is ending: AOL ended and the routes given back, as by
  // Kill AOL. The session may always end.
  void EndOfUserSession();
  // The display went away, and AOL's windows with it: the routes given back
  // when a session over the cable had moved them, since AOL's adapter is going.
  void EndWithoutDisplay();

  bool UserKilledAol() const { return userKilledAol_ != 0; }

  // The text of button 1005 as the window opens: "Affiche AOL" when AOL's
  // main window exists and is hidden, else "Cache AOL".
  const char* ShowAolButtonTextAtStart();

 private:
  // AOL's main window when it exists, else kNoWindow.
  WindowHandle RunningAol();

  const SessionContext session_;
  SessionSupervisor& supervisor_;
  AolAutomation& automation_;
  SessionRoutes& routes_;
  int32_t userKilledAol_ = 0;  // spares the question when quitting
};

// The makers' page that "Site KOVRA" opens.
std::string MakersHomeUrl(const Settings& settings);

// What a click on the banner may open. The link comes from the network, so
// only a web address (http, https) or a mail address (mailto, or the
// program's own "mail:" form, opened as mailto) is taken; anything else, or
// a link with spaces or control characters, gives nothing.
std::optional<std::string> BannerLinkTarget(const std::string& link);
