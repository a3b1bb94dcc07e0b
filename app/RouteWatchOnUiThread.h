#pragma once
// The kernel's route notifications heard on the UI thread: a burst of them
// (a DHCP client sets an address, then its routes) becomes one look at the
// table a moment later, by the session's routes.

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "netinfo/RouteWatch.h"
#include "session/SessionRoutes.h"

class RouteWatchOnUiThread {
 public:
  explicit RouteWatchOnUiThread(SessionRoutes& routes);
  RouteWatchOnUiThread(const RouteWatchOnUiThread&) = delete;
  RouteWatchOnUiThread& operator=(const RouteWatchOnUiThread&) = delete;

 private:
  SessionRoutes& routes_;
  RouteWatch watch_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer settle_;
};
