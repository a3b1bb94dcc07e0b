// The helper's reader over any bytes: it never reads past the message, and
// what it accepts writes back to the same bytes and passes the checks
// without a fault.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "privileged/HelperProtocol.h"
#include "privileged/helper/RequestChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ReadMessage<HelperRequest> read = ReadHelperRequest(data, size);
  if (!read.body) {
    if (read.fault.empty()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> again = EncodeRequest(read.tag, *read.body);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  if (const auto* clock = std::get_if<ClockRequest>(&*read.body)) (void)ClockRefusal(*clock, 996667200);
  if (const auto* echo = std::get_if<EchoRequest>(&*read.body)) (void)EchoRefusal(*echo, 4242);
  if (const auto* route = std::get_if<SessionRouteChange>(&*read.body)) {
    (void)RouteWriteRefusal(SessionRouteRequestOf(*route));
  }
  // The replies' reader takes the same bytes too.
  (void)ReadHelperReply(data, size);
  return 0;
}
