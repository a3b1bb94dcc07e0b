#include "app/RouteWatchOnUiThread.h"

#include <chrono>

namespace {

// Long enough to take a DHCP client's address and routes as one change.
constexpr std::chrono::milliseconds kSettle{250};

}  // namespace

RouteWatchOnUiThread::RouteWatchOnUiThread(SessionRoutes& routes) : routes_(routes) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettle);
  QObject::connect(&settle_, &QTimer::timeout, [this] { routes_.OnRoutesChanged(std::chrono::steady_clock::now()); });
  if (!watch_.Valid()) return;
  notifier_ = std::make_unique<QSocketNotifier>(watch_.Descriptor(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    if (watch_.Drain() && !settle_.isActive()) settle_.start();
  });
}
