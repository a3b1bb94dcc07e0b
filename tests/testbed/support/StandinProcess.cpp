#include "tests/testbed/support/StandinProcess.h"

#include "tests/testbed/support/Paths.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace {

// Reads the child's lines up to "ready", at most `seconds` in all.
bool ReadUntilReady(int fd, std::map<std::string, int>* ports, int seconds) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (text.find("ready\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    pollfd waiting{fd, POLLIN, 0};
    if (left <= 0 || poll(&waiting, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[512];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::istringstream lines(text);
  std::string word, name, address;
  while (lines >> word) {
    if (word == "listening" && lines >> name >> address) {
      (*ports)[name] = std::atoi(address.substr(address.rfind(':') + 1).c_str());
    }
  }
  return true;
}

}  // namespace

StandinProcess::StandinProcess(const std::vector<std::string>& servers) {
  char pattern[] = "/tmp/orv-standins.XXXXXX";
  if (!mkdtemp(pattern)) {
    failure_ = "no temporary folder";
    return;
  }
  logDir_ = pattern;
  std::vector<std::string> args = {"python3", "-m", "standins", "--logdir", logDir_};
  for (const auto& server : servers) {
    args.push_back("--" + server);
    args.push_back("127.0.0.1:0");
  }
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    failure_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string serversDir = TestbedSourceDir() + "/testbed/servers";
  posix_spawn_file_actions_addchdir_np(&actions, serversDir.c_str());
  setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
  const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    failure_ = "python3 could not be started";
  } else if (!ReadUntilReady(out[0], &ports_, 15)) {
    failure_ = "the stand-ins did not start";
    ports_.clear();
  }
  close(out[0]);
}

StandinProcess::~StandinProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!logDir_.empty()) std::filesystem::remove_all(logDir_);
}

int StandinProcess::port(const std::string& server) const {
  const auto found = ports_.find(server);
  return found == ports_.end() ? -1 : found->second;
}

std::string LoopbackGet(int port, const std::string& path, const std::string& host) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\nUser-Agent:AuthClient KOVRA\r\n"
                                "Accept:*/*\r\nHost: " + host + "\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[10240];
      ssize_t got = 0;
      while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return reply;
}
