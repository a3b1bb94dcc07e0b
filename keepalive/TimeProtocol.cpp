#include "keepalive/TimeProtocol.h"

SystemTime TimeProtocolToSystemTime(uint32_t secondsSince1900) {
  return FileTimeToSystemTime(kTimeProtocolEpoch + static_cast<uint64_t>(secondsSince1900) * 10000000u);
}
