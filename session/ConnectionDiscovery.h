#pragma once
// The discovery of a session's addresses, on a worker thread: the AOL access
// server as the far end of an established connection to port 5190 or 5200
// whose reverse name holds AOLDialerHost, then the AOL adapter's address,
// waited for with a pause between attempts and within a bound. The thread
// works on a copy of the main window's results; the UI thread takes them
// back once discoveryDone is set.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "netinfo/HostName.h"
#include "netinfo/MibAccess.h"
#include "netinfo/TcpConnections.h"
#include "platform/clock/Waiter.h"
#include "session/DiscoveryResults.h"
#include "session/SessionState.h"
#include "session/SessionWorker.h"

inline constexpr uint32_t kAolPort = 5190;
inline constexpr uint32_t kAolSecondPort = 5200;
inline constexpr int32_t kTcpEstablished = 5;

struct DiscoveryBounds {
  // Between two looks for the AOL adapter's address.
  std::chrono::milliseconds addressPause{500};
  // Looks before giving up: two minutes with the pause above.
  int addressAttempts = 240;
  // Each reverse look-up.
  std::chrono::milliseconds lookupTimeout = kHostNameTimeout;
  // For a client under Wine, looks before the session is taken as one
  // without an adapter: one that does bring its adapter has it up by the
  // time its welcome window has been seen on six ticks.
  int addressAttemptsUnderWine = 10;
};

// The reverse name of an address, or its dotted text (HostNameOf's contract).
using ReverseNameLookup = std::function<std::string(uint32_t address)>;
ReverseNameLookup HostNameLookup(std::chrono::milliseconds timeout);

// True when text holds needle at some position, ASCII letters compared
// without regard to case.
bool ContainsText(const std::string& text, const std::string& needle);

// What one discovery works on and hands back: the main window's results and
// the setting CardSelected, as copies.
struct DiscoveryRun {
  DiscoveryResults results;
  int32_t cardSelected = -1;
  bool clientUnderWine = false;  // no adapter may come: the session is then one without it
};

// The discovery's body, on whatever thread calls it. None when it gave up:
// stop asked, the pause cut short, or no adapter address within the bound
// (for a client under Wine the results then say withoutAolAdapter, the
// card's own address standing for the client's).
std::optional<DiscoveryRun> DiscoverAddresses(MibAccess& mib, Waiter& waiter, const DiscoveryBounds& bounds,
                                              const ReverseNameLookup& lookup, const std::string& aolAdapterName,
                                              const std::string& aolDialerHost, DiscoveryRun run,
                                              const WorkerStop& stop);

// Makes the main window's results those of a finished discovery. An array of
// the same size keeps the previous samples the readouts wrote meanwhile.
void AdoptDiscovery(DiscoveryResults& mine, int32_t& cardSelected, DiscoveryRun&& found);

class ConnectionDiscovery {
 public:
  // The parts must outlive every thread started (the program's last the run).
  // `done` is the supervisor's discoveryDone.
  ConnectionDiscovery(MibAccess& mib, Waiter& waiter, DoneFlag& done, DiscoveryBounds bounds = {},
                      ReverseNameLookup lookup = {});

  // Clears discoveryDone and starts a discovery from copies of these.
  void StartDiscovery(const DiscoveryRun& from, const std::string& aolAdapterName,
                      const std::string& aolDialerHost);
  // The session ended: the discovery under way gives up and discoveryDone
  // stays clear.
  void GiveUp();
  // The finished discovery's copy, once discoveryDone is set.
  std::optional<DiscoveryRun> TakeResult() { return worker_.TakeResult(); }
  void WaitForWorkers() { worker_.WaitForAll(); }

 private:
  MibAccess& mib_;
  Waiter& waiter_;
  DoneFlag& done_;
  DiscoveryBounds bounds_;
  ReverseNameLookup lookup_;
  SessionWorker<DiscoveryRun> worker_;
};
