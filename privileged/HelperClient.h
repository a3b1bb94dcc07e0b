#pragma once
// The program's side of the privileged helper: starts it with one end of a
// socketpair, learns its powers, and sends it requests from any thread.
// Each call waits for its own reply, a bounded time; replies to other calls
// that arrive meanwhile go to their callers.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/UniqueFd.h"
#include "privileged/HelperProtocol.h"

// The helper's file name, in the program's folder of private files
// (platform/process/PrivateFiles.h).
inline constexpr const char* kHelperFileName = "orvandile-helper";

class HelperClient {
 public:
  // Starts the helper at `path` and asks its powers. Null when it could not
  // start or did not answer: `why` then says so, in words for the user, and
  // `startError`, when given, gets the errno of a start the system refused.
  static std::unique_ptr<HelperClient> Start(const std::string& path, std::string& why, int* startError = nullptr);
  // Closing the socket ends the helper; it is then reaped.
  ~HelperClient();
  HelperClient(const HelperClient&) = delete;
  HelperClient& operator=(const HelperClient&) = delete;

  uint32_t Powers() const { return powers_; }
  bool Has(HelperPower power) const { return (powers_ & power) != 0; }
  pid_t Pid() const { return pid_; }

  // One request and its reply. None when the helper did not answer within
  // `wait` or has ended; `why` says which.
  std::optional<HelperReply> Call(const HelperRequest& request, std::chrono::milliseconds wait, std::string& why);

 private:
  HelperClient(UniqueFd channel, pid_t pid) : channel_(std::move(channel)), pid_(pid) {}
  // Reads one reply within the deadline and files it under its tag; false
  // when none came or the helper has ended.
  bool ReadOne(std::chrono::steady_clock::time_point deadline, std::string& why);

  UniqueFd channel_;
  pid_t pid_;
  uint32_t powers_ = 0;

  std::mutex mutex_;
  std::condition_variable filed_;
  uint16_t nextTag_ = 1;
  bool reading_ = false;
  bool ended_ = false;
  std::map<uint16_t, HelperReply> replies_;
};
