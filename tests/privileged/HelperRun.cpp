#include "tests/privileged/HelperRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

std::optional<HelperRun> StartHelper(const std::string& path, int descriptor3) {
  HelperRun run;
  UniqueFd theirs;
  if (descriptor3 < 0) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    run.channel = UniqueFd(ends[0]);
    theirs = UniqueFd(ends[1]);
    descriptor3 = theirs.Get();
  }
  int logPipe[2];
  if (pipe2(logPipe, O_CLOEXEC) != 0) return std::nullopt;
  run.log = UniqueFd(logPipe[0]);
  UniqueFd logWrite(logPipe[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, descriptor3, 3);
  posix_spawn_file_actions_adddup2(&actions, logWrite.Get(), 2);
  char* argv[] = {const_cast<char*>("orvandile-helper"), nullptr};
  const int spawned = posix_spawn(&run.pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  return run;
}

std::optional<std::vector<uint8_t>> Exchange(int channel, const std::vector<uint8_t>& message) {
  if (send(channel, message.data(), message.size(), MSG_NOSIGNAL) < 0) return std::nullopt;
  pollfd watched{channel, POLLIN, 0};
  if (poll(&watched, 1, 2000) <= 0) return std::nullopt;
  std::vector<uint8_t> reply(2048);
  const ssize_t n = recv(channel, reply.data(), reply.size(), 0);
  if (n <= 0) return std::nullopt;
  reply.resize(static_cast<std::size_t>(n));
  return reply;
}

std::string ReadLog(int log, const std::string& marker, std::chrono::milliseconds within) {
  std::string text;
  const auto end = std::chrono::steady_clock::now() + within;
  while (text.find(marker) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watched{log, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[512];
    const ssize_t n = read(log, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

std::optional<int> WaitForHelperExit(pid_t pid, std::chrono::milliseconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (done < 0 || std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
