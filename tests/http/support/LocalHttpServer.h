#pragma once
// A scripted web server on port 80 of one loopback address. It serves one
// connection at a time: reads the request head, then plays its script.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ReplyWrite {
  std::string bytes;
  std::chrono::milliseconds pauseBefore{0};
};

struct ServerScript {
  std::vector<ReplyWrite> writes;  // one send each, in order
  bool closeAfter = true;          // false: hold the connection until the server stops
  bool recordRequests = true;
};

// The usual one-write reply that ends with the server's close.
ServerScript ReplyWith(std::string bytes);

class LocalHttpServer {
 public:
  // Listens on address:80; Listening() tells whether that worked.
  LocalHttpServer(const std::string& address, ServerScript script);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  int Connections() const { return connections_.load(); }
  std::vector<std::string> Requests() const;

 private:
  void Serve();
  void Answer(int connection);
  bool WaitUnlessStopping(std::chrono::milliseconds pause);

  ServerScript script_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  std::vector<std::string> requests_;
  std::thread worker_;
};
