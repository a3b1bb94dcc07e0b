#pragma once
// The program's end of the conversation with the Win32 bridge: starts it
// under Wine in the client's prefix, sends one request at a time and reads
// its answer within a bound. A bridge that does not greet, answers late or
// answers garbage is ended, and started again no sooner than a pause later;
// until then every exchange fails at once, so that no caller ever waits
// more than one answer's bound.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/windows/wine/BridgeProtocol.h"

// Where the AOL client runs and how the bridge gets there.
struct WinePlace {
  std::string wineProgram = "wine";  // looked up on PATH when it has no slash
  std::string prefix;                // WINEPREFIX; empty: Wine's own choice
  std::string bridgePath;            // orvandile-winbridge.exe
  bool operator==(const WinePlace&) const = default;
};

struct BridgeBounds {
  // One exchange, from the request to the end of its answer: twice the
  // bridge's longest own wait on a window (a probe and a character, 200 ms
  // each, see the bridge's server) and room for a loaded machine, within the
  // supervisor's second.
  std::chrono::milliseconds answer{800};
  // From its start to its greeting: a prefix that Wine brings up to date
  // first takes seconds. Exchanges fail at once meanwhile.
  std::chrono::milliseconds greeting{30000};
  // After a failure, before the next start.
  std::chrono::milliseconds restartPause{2000};
};

// A bridge that could not start at all: the Wine program is not there
// (kWineMissing), or the bridge ended before its greeting (kBridgeEnded: no
// bridge program, or a prefix Wine cannot use). Unlike a bridge that fails
// later, these do not mend by themselves.
enum class BridgeStartFailure { kWineMissing, kBridgeEnded };

class BridgeClient {
 public:
  using Clock = std::chrono::steady_clock;
  using StartFailureReport = std::function<void(BridgeStartFailure)>;

  struct Answer {
    bool ok = false;
    std::vector<std::string> fields;  // after "ok", or the reason and what follows "error"
    std::vector<bridge::WindowRecord> records;  // a list answer's
  };

  // `onStartFailure` hears each start that came to nothing, on the caller's thread.
  BridgeClient(WinePlace place, BridgeBounds bounds, StartFailureReport onStartFailure = {});
  ~BridgeClient();
  BridgeClient(const BridgeClient&) = delete;
  BridgeClient& operator=(const BridgeClient&) = delete;

  // One request (the verb and its escaped arguments). Nothing when the
  // bridge is not there to answer, or failed on this one. `list` says the
  // answer carries records.
  std::optional<Answer> Exchange(std::vector<std::string> request, bool list = false);

  // Whether the bridge is there to answer now, started when it may be; no wait.
  bool IsReady() { return Ready(Clock::now()); }
  // The prefix does not exist (yet): no program runs there, and the bridge
  // is not started, which would have Wine make the prefix.
  bool PrefixMissing() const;
  // Waits at most `bound` for the bridge to be ready (started when it may
  // be); for the callers that may wait, as tests.
  bool AwaitReady(std::chrono::milliseconds bound);

  // Why the bridge last failed (empty while none did), how many times it was
  // started and how many requests it was sent: tests read them.
  const std::string& LastFailure() const { return lastFailure_; }
  int Starts() const { return starts_; }
  int Exchanges() const { return exchanges_; }
  // The bridge's process, -1 while none runs.
  int BridgePid() const { return pid_; }
  // The client's ANSI code page as the bridge reported it.
  int CodePage() const { return codePage_; }

 private:
  enum class State { kIdle, kGreeting, kReady, kPaused };

  // Starts the bridge when it may, and takes its greeting if it comes by
  // `deadline`; true once it is ready.
  bool Ready(Clock::time_point deadline);
  void Start();
  void Fail(const std::string& why);
  bool TakeGreeting(const std::string& line);
  // The next line from the bridge, reading until `deadline`.
  std::optional<std::string> ReadLine(Clock::time_point deadline);
  // The whole line sent by `deadline`: empty, else why not.
  std::string Send(const std::string& line, Clock::time_point deadline);

  WinePlace place_;
  BridgeBounds bounds_;
  StartFailureReport onStartFailure_;
  State state_ = State::kIdle;
  Clock::time_point since_{};  // of the start, or of the pause
  int pid_ = -1;
  UniqueFd socket_;
  std::string unread_;
  uint32_t sequence_ = 0;
  int codePage_ = 0;
  int starts_ = 0;
  int exchanges_ = 0;
  std::string lastFailure_;
};
