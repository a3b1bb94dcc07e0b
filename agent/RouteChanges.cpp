#include "agent/RouteChanges.h"

namespace {

bool Make(Kernel& kernel, const RouteStep& step) {
  return step.kind == RouteStep::Kind::kAdd ? kernel.AddRoute(step.route) : kernel.DeleteRoute(step.route);
}

}  // namespace

int32_t ApplyRouteChanges(Kernel& kernel, const std::vector<RouteChange>& changes) {
  for (std::size_t refused = 0; refused < changes.size(); ++refused) {
    if (Make(kernel, changes[refused].step)) continue;
    // Best effort: an undo the kernel refuses leaves nothing better to try.
    for (std::size_t done = refused; done > 0; --done) Make(kernel, changes[done - 1].undo);
    return changes[refused].binding;
  }
  return 0;
}
