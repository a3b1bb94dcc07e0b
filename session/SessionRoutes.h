#pragma once
// The session's routes over the kernel as it really is: set by the
// session-up plan, taken away exactly by every way a session ends (its
// sign-off, Kill AOL, Reset, the end of the user's session, a start after a
// crash), and set again while the session runs when a DHCP client, a network
// manager or a VPN takes the lead back. Writes go through the RouteWriter,
// each recorded in the journal first; reads and the decisions stay here.
// UI thread only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "netinfo/RouteReader.h"
#include "netinfo/RouteWriter.h"
#include "session/CableGateway.h"
#include "session/RouteJournal.h"
#include "session/SessionRoutePlan.h"

// What the session tells the user about its routes (French texts), shown
// after the change under way is done.
class RouteNotices {
 public:
  virtual ~RouteNotices() = default;
  virtual void Tell(const std::string& text) = 0;
};

// At most this many re-settings in a minute; a route taken back again after
// that is left to whoever takes it, and said once.
inline constexpr int kRouteResetsPerMinute = 3;

inline constexpr const char* kServerRouteFailedText =
    "Orvandile n'a pas pu faire passer la route du serveur d'accès AOL par le câble (%s) : "
    "la route par défaut reste celle du câble, le trafic ne passe pas par AOL.";
inline constexpr const char* kRoutesTakenBackText =
    "Un autre programme de ce PC (client DHCP, gestionnaire de réseau, VPN) reprend sans cesse "
    "les routes de la session AOL. Orvandile cesse de les rétablir jusqu'à la fin de la session : "
    "une partie du trafic peut passer par le câble.";
inline constexpr const char* kIpv6Text =
    "Ce PC a aussi une route IPv6 par défaut : Orvandile ne change que les routes IPv4, le trafic "
    "IPv6 continue de passer par le câble et non par AOL.";
inline constexpr const char* kRuleText =
    "Une règle de routage de ce PC passe avant la table principale : les routes de la session AOL "
    "peuvent rester sans effet pour le trafic qu'elle prend.";
inline constexpr const char* kRouteRefusedText =
    "Orvandile n'a pas pu ajouter une route de la session AOL (%s) : une partie du trafic peut ne pas "
    "passer par AOL.";
inline constexpr const char* kRepairRefusedText =
    "Orvandile n'a pas pu remettre de route par défaut par le câble (%s) : hors d'une session AOL, ce PC "
    "n'atteint plus Internet.";
inline constexpr const char* kRoutesNotGivenBackText =
    "Orvandile n'a pas pu retirer les routes de la session AOL (%s) : elles restent notées et "
    "seront retirées au prochain « Reset » ou au prochain démarrage.";

class SessionRoutes {
 public:
  SessionRoutes(RouteTableReader& reader, RouteWriter& writer, CableGateway& gateway, RouteNotices& notices);

  // At the program's start: routes a run left in the kernel (it was killed,
  // or quit while AOL stayed connected) are taken away, unless its lead on
  // the AOL adapter is still there, the session going on without the
  // program: then they stay for this run's session plans or its end.
  void RecoverAtStart();

  // The cable gateway of the card: the card's own default route's (any
  // metric, any path of a multipath route), learnt for the repairs; else
  // the one the adapter choice found; else the one remembered; else the
  // built-in address.
  uint32_t CableGatewayOf(int32_t cableInterface, uint32_t found);
  // The card's own default route's gateway, learnt; 0 when it has none.
  uint32_t CardOwnGateway(int32_t cableInterface);

  // Session up, and the cable card changed in the options while one runs:
  // the table made to hold the plan's routes. False when the server could
  // not be kept on the cable: then the default routes are left to the
  // cable, and the user is told once in the session.
  bool ApplySessionUpPlan(const SessionRouteInputs& inputs);
  // Session down: every route the session added goes.
  void ApplySessionDownPlan();
  // Reset, Kill AOL, the end of the user's session: as session down, then a
  // default route through the repair gateway when the table has none at all.
  void GiveRoutesBack();

  // The kernel's routes changed (a notification): while a session is up its
  // routes are set again where they lost the lead, a bounded number of
  // times; once it has ended, routes a lost adapter left behind are taken.
  void OnRoutesChanged(std::chrono::steady_clock::time_point now);

  bool SessionUp() const { return up_; }
  const RouteJournal& Journal() const { return journal_; }

 private:
  // Makes the table hold the plan: the server's route first, the lead only
  // once it is in. The number of routes added or removed.
  int Reconcile(const std::vector<RouteRow>& table);
  // Each route and the kernel's answer (EEXIST counted as made); the journal
  // written once before, and once after for the refused.
  std::vector<std::pair<SessionRoute, RouteWriteAnswer>> AddAll(const std::vector<SessionRoute>& routes);
  // The number taken away; the journal written once, after.
  int RemoveAll(const std::vector<SessionRoute>& routes);
  void TellBeyondIpv4();
  void TellOnce(bool& told, const std::string& text);

  RouteTableReader& reader_;
  RouteWriter& writer_;
  CableGateway& gateway_;
  RouteNotices& notices_;
  RouteJournal journal_;

  bool up_ = false;
  SessionRouteInputs inputs_;
  std::deque<std::chrono::steady_clock::time_point> resets_;
  bool leftAlone_ = false;  // re-settings given up in this session
  // Said at most once a session.
  bool toldServer_ = false, toldTakenBack_ = false, toldIpv6_ = false, toldRule_ = false, toldNotGivenBack_ = false,
       toldRefused_ = false, toldRepair_ = false;
};

// "…(%s)…" with the text in place of %s.
std::string WithReason(const char* text, const std::string& reason);
