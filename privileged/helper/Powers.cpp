#include "privileged/helper/Powers.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "privileged/HelperProtocol.h"

namespace {

bool Has(const __user_cap_data_struct (&data)[2], int capability) {
  return (data[capability / 32].effective >> (capability % 32) & 1u) != 0;
}

}  // namespace

uint32_t EffectivePowers() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return 0;
  uint32_t powers = 0;
  if (Has(data, CAP_NET_ADMIN)) powers |= kPowerRoutes;
  if (Has(data, CAP_NET_RAW)) powers |= kPowerEcho;
  if (Has(data, CAP_SYS_TIME)) powers |= kPowerClock;
  return powers;
}
