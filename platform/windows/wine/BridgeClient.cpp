#include "platform/windows/wine/BridgeClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/process/Process.h"

namespace {

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

BridgeClient::BridgeClient(WinePlace place, BridgeBounds bounds, StartFailureReport onStartFailure)
    : place_(std::move(place)), bounds_(bounds), onStartFailure_(std::move(onStartFailure)) {}

bool BridgeClient::PrefixMissing() const {
  // Wine's own rule when the place names none: $WINEPREFIX, else ~/.wine.
  std::string prefix = place_.prefix;
  if (prefix.empty()) {
    const char* chosen = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    prefix = chosen != nullptr && *chosen != '\0' ? chosen : std::string(home != nullptr ? home : "") + "/.wine";
  }
  struct stat info {};
  return stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

BridgeClient::~BridgeClient() {
  // Closing its input ends the bridge by itself; the kill makes sure.
  socket_.Close();
  if (pid_ > 0) KillProcess(pid_);
}

void BridgeClient::Start() {
  std::vector<std::string> environment = {"WINEDEBUG=-all"};
  if (!place_.prefix.empty()) environment.push_back("WINEPREFIX=" + place_.prefix);
  ConnectedChild child = SpawnConnected({place_.wineProgram, place_.bridgePath}, environment);
  ++starts_;
  since_ = Clock::now();
  unread_.clear();
  if (child.pid < 0) {
    state_ = State::kPaused;
    lastFailure_ = "cannot start " + place_.wineProgram;
    if (onStartFailure_) onStartFailure_(BridgeStartFailure::kWineMissing);
    return;
  }
  pid_ = child.pid;
  socket_ = std::move(child.socket);
  state_ = State::kGreeting;
}

void BridgeClient::Fail(const std::string& why) {
  socket_.Close();
  if (pid_ > 0) KillProcess(pid_);
  pid_ = -1;
  unread_.clear();
  lastFailure_ = why;
  state_ = State::kPaused;
  since_ = Clock::now();
}

bool BridgeClient::TakeGreeting(const std::string& line) {
  const auto fields = bridge::SplitFields(line);
  if (fields.size() != 4 || fields[0] != "0" || fields[1] != "hello") return false;
  const auto version = bridge::ParseCount(fields[2]);
  const auto codePage = bridge::ParseCount(fields[3]);
  if (!version || *version != static_cast<uint32_t>(bridge::kProtocolVersion) || !codePage) return false;
  codePage_ = static_cast<int>(*codePage);
  return true;
}

bool BridgeClient::Ready(Clock::time_point deadline) {
  if (state_ == State::kPaused && Clock::now() - since_ >= bounds_.restartPause) state_ = State::kIdle;
  if (state_ == State::kIdle) {
    if (PrefixMissing()) return false;
    Start();
  }
  if (state_ != State::kGreeting) return state_ == State::kReady;
  const auto greetingDeadline = since_ + bounds_.greeting;
  std::optional<std::string> line = ReadLine(std::min(deadline, greetingDeadline));
  if (line) {
    if (!TakeGreeting(*line)) {
      Fail("the bridge greeted with garbage");
      return false;
    }
    state_ = State::kReady;
    return true;
  }
  // A closed socket or no greeting in time: the bridge is not coming.
  if (!socket_.Valid()) {
    Fail("the bridge ended before its greeting");
    if (onStartFailure_) onStartFailure_(BridgeStartFailure::kBridgeEnded);
  } else if (Clock::now() >= greetingDeadline) {
    Fail("the bridge did not greet");
  }
  return false;
}

bool BridgeClient::AwaitReady(std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  while (!Ready(deadline)) {
    if (Clock::now() >= deadline) return false;
    if (state_ == State::kPaused) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::optional<std::string> BridgeClient::ReadLine(Clock::time_point deadline) {
  for (;;) {
    const std::size_t end = unread_.find('\n');
    if (end != std::string::npos) {
      std::string line = unread_.substr(0, end);
      unread_.erase(0, end + 1);
      return line;
    }
    if (unread_.size() > bridge::kMaxLineBytes || !socket_.Valid()) return std::nullopt;
    pollfd ready{socket_.Get(), POLLIN, 0};
    const int waited = poll(&ready, 1, MillisecondsUntil(deadline));
    if (waited < 0 && errno == EINTR) continue;
    if (waited <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t got = recv(socket_.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      socket_.Close();
      return std::nullopt;
    }
    unread_.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string BridgeClient::Send(const std::string& line, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = send(socket_.Get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Its end closed: the bridge is gone, whether or not it had read the last request.
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return "the bridge ended";
    if (n < 0 && errno != EAGAIN) return "the bridge took no request";
    pollfd ready{socket_.Get(), POLLOUT, 0};
    if (poll(&ready, 1, MillisecondsUntil(deadline)) <= 0) return "the bridge took no request";
  }
  return {};
}

std::optional<BridgeClient::Answer> BridgeClient::Exchange(std::vector<std::string> request, bool list) {
  // The greeting is only looked for, never waited on: a bridge on its way
  // up costs a caller nothing.
  if (!Ready(Clock::now())) return std::nullopt;
  const auto deadline = Clock::now() + bounds_.answer;
  const std::string sequence = std::to_string(++sequence_);
  request.insert(request.begin(), sequence);
  const std::string line = bridge::JoinLine(request);
  if (line.size() > bridge::kMaxLineBytes) return std::nullopt;  // ours to refuse, not the bridge's fault
  ++exchanges_;
  if (const std::string unsent = Send(line, deadline); !unsent.empty()) {
    Fail(unsent);
    return std::nullopt;
  }
  const std::optional<std::string> head = ReadLine(deadline);
  if (!head) {
    Fail(socket_.Valid() ? "the bridge did not answer in time" : "the bridge ended");
    return std::nullopt;
  }
  const auto fields = bridge::SplitFields(*head);
  if (fields.size() < 2 || fields[0] != sequence || (fields[1] != "ok" && fields[1] != "error")) {
    Fail("the bridge answered garbage");
    return std::nullopt;
  }
  Answer answer;
  answer.ok = fields[1] == "ok";
  for (std::size_t i = 2; i < fields.size(); ++i) answer.fields.emplace_back(fields[i]);
  if (!list || !answer.ok) return answer;
  const auto count = answer.fields.size() == 1 ? bridge::ParseCount(answer.fields[0]) : std::nullopt;
  if (!count || *count > bridge::kMaxRecords) {
    Fail("the bridge answered garbage");
    return std::nullopt;
  }
  answer.records.reserve(*count);
  for (uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::string> recordLine = ReadLine(deadline);
    const auto record = recordLine ? bridge::ParseRecord(bridge::SplitFields(*recordLine), 0) : std::nullopt;
    if (!record) {
      Fail(recordLine ? "the bridge answered garbage" : "the bridge did not answer in time");
      return std::nullopt;
    }
    answer.records.push_back(*record);
  }
  return answer;
}
