#include "privileged/helper/Powers.h"

#include <linux/capability.h>

#include "platform/process/PrivilegedProcess.h"
#include "privileged/HelperProtocol.h"

uint32_t EffectivePowers() {
  uint32_t powers = 0;
  if (HasEffectiveCapability(CAP_NET_ADMIN)) powers |= kPowerRoutes;
  if (HasEffectiveCapability(CAP_NET_RAW)) powers |= kPowerEcho;
  if (HasEffectiveCapability(CAP_SYS_TIME)) powers |= kPowerClock;
  return powers;
}
