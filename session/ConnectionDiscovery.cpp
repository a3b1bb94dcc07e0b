#include "session/ConnectionDiscovery.h"

#include "session/AddressText.h"
#include "session/AolTexts.h"
#include "session/InterfaceArray.h"

namespace {

bool IsAolConnection(const TcpConnection& c) {
  return (c.remotePort == kAolPort || c.remotePort == kAolSecondPort) && c.state == kTcpEstablished;
}

// The server among the established AOL connections; false when asked to stop.
// Without a match the earlier server stays.
bool FindAolServer(MibAccess& mib, const ReverseNameLookup& lookup, const std::string& aolDialerHost,
                   DiscoveryResults& results, const WorkerStop& stop) {
  TcpConnectionList connections;
  MibReadTcpConnections(mib, &connections);
  for (const TcpConnection* c = connections.First(); c != connections.End(); c = c->next) {
    if (!IsAolConnection(*c)) continue;
    // Each look-up may take seconds.
    if (stop.Requested()) return false;
    const std::string name = lookup(c->remoteAddress);
    if (!name.empty() && ContainsText(name, aolDialerHost)) {
      results.serverAddress = c->remoteAddress;
      results.serverAddressText = FormatDottedAddress(c->remoteAddress);
      break;
    }
  }
  return !stop.Requested();
}

// The cable card's own address: what the AOL side sees of a client without
// an adapter of its own.
uint32_t CardAddress(const std::vector<InterfaceEntry>& interfaces, int32_t card) {
  if (card < 0 || static_cast<std::size_t>(card) >= interfaces.size()) return 0;
  return interfaces[static_cast<std::size_t>(card)].address.address;
}

}  // namespace

ReverseNameLookup HostNameLookup(std::chrono::milliseconds timeout) {
  return [timeout](uint32_t address) {
    char name[256];
    return std::string(HostNameOf(0, address, name, sizeof name, timeout));
  };
}

bool ContainsText(const std::string& text, const std::string& needle) {
  const std::string_view view(text);
  for (std::size_t at = 0; at < view.size(); ++at) {
    if (BeginsWith(view.substr(at), needle)) return true;
  }
  return false;
}

std::optional<DiscoveryRun> DiscoverAddresses(MibAccess& mib, Waiter& waiter, const DiscoveryBounds& bounds,
                                              const ReverseNameLookup& lookup, const std::string& aolAdapterName,
                                              const std::string& aolDialerHost, DiscoveryRun run,
                                              const WorkerStop& stop) {
  DiscoveryResults& results = run.results;
  if (!FindAolServer(mib, lookup, aolDialerHost, results, stop)) return std::nullopt;
  results.clientAddress = 0;
  results.withoutAolAdapter = false;
  // AOL's adapter may take a while to get its address.
  for (int attempt = 1;; ++attempt) {
    RefreshInterfaceArray(mib, results.interfaces);
    SelectAdapters(mib, results.interfaces, aolAdapterName, run.cardSelected, results.adapters);
    if (results.adapters.adapterAddress != 0) break;
    if (stop.Requested()) return std::nullopt;
    if (run.clientUnderWine && attempt >= bounds.addressAttemptsUnderWine) {
      results.withoutAolAdapter = true;
      break;
    }
    if (attempt >= bounds.addressAttempts) return std::nullopt;
    if (!waiter.Wait(bounds.addressPause) || stop.Requested()) return std::nullopt;
  }
  results.clientAddress = results.withoutAolAdapter ? CardAddress(results.interfaces, run.cardSelected)
                                                    : results.adapters.adapterAddress;
  results.clientAddressText = FormatDottedAddress(results.clientAddress);
  return run;
}

void AdoptDiscovery(DiscoveryResults& mine, int32_t& cardSelected, DiscoveryRun&& found) {
  std::vector<InterfaceEntry>& theirs = found.results.interfaces;
  if (theirs.size() == mine.interfaces.size()) {
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      theirs[i].previousOctetsIn = mine.interfaces[i].previousOctetsIn;
      theirs[i].previousOctetsOut = mine.interfaces[i].previousOctetsOut;
    }
  }
  mine = std::move(found.results);
  cardSelected = found.cardSelected;
}

ConnectionDiscovery::ConnectionDiscovery(MibAccess& mib, Waiter& waiter, DoneFlag& done, DiscoveryBounds bounds,
                                         ReverseNameLookup lookup)
    : mib_(mib),
      waiter_(waiter),
      done_(done),
      bounds_(bounds),
      lookup_(lookup ? std::move(lookup) : HostNameLookup(bounds.lookupTimeout)),
      worker_([&done] { done.Raise(); }) {}

void ConnectionDiscovery::StartDiscovery(const DiscoveryRun& from, const std::string& aolAdapterName,
                                         const std::string& aolDialerHost) {
  // The run before can no longer set the flag once let go.
  worker_.LetGo();
  done_.Lower();
  // The thread keeps copies of everything but the services, which last the run.
  worker_.Start([mib = &mib_, waiter = &waiter_, bounds = bounds_, lookup = lookup_, aolAdapterName,
                 aolDialerHost, from](const WorkerStop& stop) {
    return DiscoverAddresses(*mib, *waiter, bounds, lookup, aolAdapterName, aolDialerHost, from, stop);
  });
}

void ConnectionDiscovery::GiveUp() {
  worker_.LetGo();
  done_.Lower();
}
