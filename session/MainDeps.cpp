#include "session/MainDeps.h"

MainDeps::MainDeps(WindowSystem& windowSystem, ProcessControl& processControl, SystemClock& systemClock,
                   Waiter& pauses, MibAccess& mibAccess, RouteTableReader& routeTables, RouteWriter& routeWrites,
                   const Presenters& uiPresenters, ShutdownHook& hook, const LocalCalendar& today,
                   UserNotices* runNotices)
    : windows(windowSystem),
      processes(processControl),
      clock(systemClock),
      waiter(pauses),
      mib(mibAccess),
      routeReader(routeTables),
      routeWriter(routeWrites),
      shutdownHook(hook),
      presenters(uiPresenters),
      notices(runNotices != nullptr ? *runNotices : ownNotices),
      calendar(today) {
  http.cache = &hostAddressCache;
}

MessageBoxes MainDeps::Boxes() { return MessageBoxes{presenters.messageBoxes, shownTexts}; }

QuotaFetchJob MainDeps::QuotaFetch() {
  return QuotaFetchJob{trafficTable, quotaFlags, waiter, Boxes(), MakeQuotaPageGetter(http), findDataFile,
                       nullptr, &calendar};
}
