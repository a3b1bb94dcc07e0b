#include "app/ProgramPowers.h"

#include <linux/capability.h>

#include <cerrno>
#include <cstdlib>

#include "platform/clock/RecordingSystemClock.h"
#include "platform/log/Log.h"
#include "platform/process/PrivateFiles.h"
#include "platform/process/PrivilegedProcess.h"
#include "privileged/HelperAccess.h"
#include "privileged/HelperServices.h"

std::string HelperPath() { return PrivateFileFolder() + "/" + kHelperFileName; }

ProgramServices StartProgramServices(UserNotices& notices) {
  ProgramServices services;
  ProgramPowers& powers = services.powers;
  powers.helperPath = HelperPath();
  int startError = 0;
  services.helper = HelperClient::Start(powers.helperPath, powers.helperFailure, &startError);
  HelperClient* helper = services.helper.get();
  powers.helperStarted = helper != nullptr;
  if (helper == nullptr && startError == EACCES) powers.outsideGroup = HelperGroupShortfallOf(powers.helperPath);
  if (const auto& group = powers.outsideGroup) {
    LogWarning(LogChannel::kHelper, "not started: " + powers.helperPath + " is for the members of group " +
                                        group->group + " only, and " + group->user +
                                        (group->memberOnRecord ? " joined it after this session began"
                                                               : " is not one (sudo adduser " + group->user + " " +
                                                                     group->group + ")"));
  } else if (helper == nullptr) {
    LogWarning(LogChannel::kHelper, "not started: " + powers.helperFailure);
  }

  services.clock = MakeProgramClock(helper);
  services.echoChannels = std::make_unique<ProgramEchoChannels>(helper);
  // The session's route changes go through the helper whenever it runs;
  // their refusals are the session's to tell.
  if (helper != nullptr) services.routeWriter = std::make_unique<HelperRouteWriter>(*helper);

  const char* recording = secure_getenv(kClockRecordVariable);
  powers.routes = helper != nullptr ? helper->Has(kPowerRoutes) : HasEffectiveCapability(CAP_NET_ADMIN);
  powers.pings = HasEffectiveCapability(CAP_NET_RAW) || UnprivilegedEchoAllowed() ||
                 (helper != nullptr && helper->Has(kPowerEcho));
  powers.clock = (recording != nullptr && *recording != '\0') ||
                 (helper != nullptr ? helper->Has(kPowerClock) : HasEffectiveCapability(CAP_SYS_TIME));
  const std::string notice = MissingPowersNotice(powers);
  if (!notice.empty()) {
    LogWarning(LogChannel::kHelper, std::string("missing powers:") + (powers.routes ? "" : " routes") +
                                        (powers.pings ? "" : " pings") + (powers.clock ? "" : " clock"));
    notices.Tell("powers", notice);
  }
  return services;
}
