#include "privileged/HelperClient.h"

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

constexpr auto kHelloWait = std::chrono::milliseconds(3000);

}  // namespace

std::unique_ptr<HelperClient> HelperClient::Start(const std::string& path, std::string& why, int* startError) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    why = std::string("socketpair : ") + std::strerror(errno);
    return nullptr;
  }
  UniqueFd ours(ends[0]);
  UniqueFd theirs(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 leaves the copy open across exec, whatever the original's flag.
  posix_spawn_file_actions_adddup2(&actions, theirs.Get(), 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {const_cast<char*>(kHelperFileName), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    why = path + " : " + std::strerror(spawned);
    if (startError != nullptr) *startError = spawned;
    return nullptr;
  }
  theirs.Close();
  std::unique_ptr<HelperClient> client(new HelperClient(std::move(ours), pid));
  std::string failure;
  const std::optional<HelperReply> hello = client->Call(HelloRequest{}, kHelloWait, failure);
  const auto* reply = hello ? std::get_if<HelloReply>(&*hello) : nullptr;
  if (reply == nullptr || reply->version != kHelperProtocolVersion) {
    why = path + " : " + (reply != nullptr ? "version " + std::to_string(reply->version) + " du protocole"
                                           : failure.empty() ? "réponse inattendue" : failure);
    return nullptr;
  }
  client->powers_ = reply->powers;
  return client;
}

HelperClient::~HelperClient() {
  channel_.Close();
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<HelperReply> HelperClient::Call(const HelperRequest& request, std::chrono::milliseconds wait,
                                              std::string& why) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::unique_lock lock(mutex_);
  if (ended_) {
    why = "le programme d'aide s'est arrêté";
    return std::nullopt;
  }
  const uint16_t tag = nextTag_++;
  if (nextTag_ == 0) nextTag_ = 1;
  const std::vector<uint8_t> message = EncodeRequest(tag, request);
  if (send(channel_.Get(), message.data(), message.size(), MSG_NOSIGNAL) < 0) {
    why = std::string("le programme d'aide ne répond plus : ") + std::strerror(errno);
    ended_ = true;
    return std::nullopt;
  }
  for (;;) {
    if (auto found = replies_.find(tag); found != replies_.end()) {
      return std::optional<HelperReply>(std::move(replies_.extract(found).mapped()));
    }
    if (ended_) {
      why = "le programme d'aide s'est arrêté";
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      why = "le programme d'aide n'a pas répondu à temps";
      return std::nullopt;
    }
    if (reading_) {
      filed_.wait_until(lock, deadline);
      continue;
    }
    reading_ = true;
    lock.unlock();
    std::string failure;
    const bool read = ReadOne(deadline, failure);
    lock.lock();
    reading_ = false;
    filed_.notify_all();
    if (!read && !failure.empty()) {
      ended_ = true;
      why = failure;
      return std::nullopt;
    }
  }
}

bool HelperClient::ReadOne(std::chrono::steady_clock::time_point deadline, std::string& why) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd watched{channel_.Get(), POLLIN, 0};
  const int ready = poll(&watched, 1, static_cast<int>(left.count() > 0 ? left.count() : 0));
  if (ready <= 0) return false;
  uint8_t buffer[kHelperMessageMax + 1];
  const ssize_t received = recv(channel_.Get(), buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
  if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR)) {
    why = "le programme d'aide s'est arrêté";
    return false;
  }
  if (received < 0) return false;
  ReadMessage<HelperReply> read = ReadHelperReply(buffer, static_cast<std::size_t>(received));
  if (!read.body) return false;  // not a reply of this protocol: dropped
  std::lock_guard lock(mutex_);
  replies_[read.tag] = std::move(*read.body);
  return true;
}
