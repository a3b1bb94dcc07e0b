#include "tests/testbed/support/StandinProcess.h"

#include "tests/testbed/support/Paths.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr std::chrono::seconds kStartTimeout{15};

// The "listening NAME HOST:PORT" lines that the stand-ins print before "ready".
std::map<std::string, int> PortsIn(const std::string& text) {
  std::map<std::string, int> ports;
  std::istringstream lines(text);
  std::string word, name, address;
  while (lines >> word) {
    if (word == "listening" && lines >> name >> address) {
      ports[name] = std::atoi(address.substr(address.rfind(':') + 1).c_str());
    }
  }
  return ports;
}

StandinAddresses OnLoopbackPorts(const std::vector<std::string>& servers) {
  StandinAddresses addresses;
  for (const auto& server : servers) addresses.listenOn[server] = "127.0.0.1:0";
  return addresses;
}

}  // namespace

StandinProcess::StandinProcess(const std::vector<std::string>& servers) : StandinProcess(OnLoopbackPorts(servers)) {}

StandinProcess::StandinProcess(const StandinAddresses& addresses) {
  char pattern[] = "/tmp/orv-standins.XXXXXX";
  if (!mkdtemp(pattern)) {
    failure_ = "no temporary folder";
    return;
  }
  logDir_ = pattern;
  std::vector<std::string> argv = {"python3", "-m", "standins", "--logdir", logDir_};
  for (const auto& [server, address] : addresses.listenOn) {
    argv.push_back("--" + server);
    argv.push_back(address);
  }
  ChildOptions options;
  options.folder = TestbedSourceDir() + "/testbed/servers";
  options.pipeDescriptor = STDOUT_FILENO;
  setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
  std::string why;
  if (!process_.Start(argv, options, &why)) {
    failure_ = why;
    return;
  }
  const std::optional<std::string> started = process_.ReadUntil("ready\n", kStartTimeout);
  if (!started) {
    failure_ = "the stand-ins did not start";
    return;
  }
  ports_ = PortsIn(*started);
}

StandinProcess::~StandinProcess() {
  process_.Stop();
  if (!logDir_.empty()) std::filesystem::remove_all(logDir_);
}

int StandinProcess::port(const std::string& server) const {
  const auto found = ports_.find(server);
  return found == ports_.end() ? -1 : found->second;
}

std::string StandinProcess::Log(const std::string& server) const {
  std::ifstream in(logDir_ + "/" + server + ".log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
