#include "tests/http/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPollStep = 20;  // ms between looks at the stop flag

std::string ReadRequestHead(int connection) {
  std::string head;
  char buffer[2048];
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd watch{connection, POLLIN, 0};
    if (poll(&watch, 1, 2000) <= 0) {
      break;
    }
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) {
      break;
    }
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head;
}

void SendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t now = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (now <= 0) {
      return;
    }
    sent += static_cast<std::size_t>(now);
  }
}

}  // namespace

ServerScript ReplyWith(std::string bytes) {
  ServerScript script;
  script.writes.push_back({std::move(bytes), {}});
  return script;
}

LocalHttpServer::LocalHttpServer(const std::string& address, ServerScript script)
    : script_(std::move(script)) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(80);
  if (fd < 0 || inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
      bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || listen(fd, 16) != 0) {
    if (fd >= 0) {
      close(fd);
    }
    return;
  }
  listener_ = fd;
  worker_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  if (worker_.joinable()) {
    worker_.join();
  }
  if (listener_ >= 0) {
    close(listener_);
  }
}

std::vector<std::string> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void LocalHttpServer::Serve() {
  while (!stopping_) {
    pollfd watch{listener_, POLLIN, 0};
    if (poll(&watch, 1, kPollStep) <= 0) {
      continue;
    }
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      continue;
    }
    ++connections_;
    Answer(connection);
    close(connection);
  }
}

void LocalHttpServer::Answer(int connection) {
  std::string head = ReadRequestHead(connection);
  if (script_.recordRequests) {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(std::move(head));
  }
  for (const ReplyWrite& write : script_.writes) {
    if (!WaitUnlessStopping(write.pauseBefore)) {
      return;
    }
    SendAll(connection, write.bytes);
  }
  if (!script_.closeAfter) {
    while (WaitUnlessStopping(std::chrono::milliseconds(kPollStep))) {
    }
  }
}

bool LocalHttpServer::WaitUnlessStopping(std::chrono::milliseconds pause) {
  const auto until = std::chrono::steady_clock::now() + pause;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) {
      return false;
    }
    std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(kPollStep)));
  }
  return !stopping_;
}
