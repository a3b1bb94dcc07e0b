#pragma once
// Runs the stand-in servers as a child process, on loopback ports of the
// system's choice or on the addresses given, for as long as the object lives.

#include <map>
#include <string>
#include <vector>

#include "tests/support/Command.h"

// Where each named server listens: "ADDRESS:PORT".
struct StandinAddresses {
  std::map<std::string, std::string> listenOn;
};

class StandinProcess {
 public:
  // servers: the names of the servers to start ("site", "chat", "isp", "time").
  explicit StandinProcess(const std::vector<std::string>& servers);
  explicit StandinProcess(const StandinAddresses& addresses);
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  bool ready() const { return !ports_.empty(); }
  const std::string& failure() const { return failure_; }
  int port(const std::string& server) const;
  // What a server logged so far: one JSON object a line, passwords masked.
  std::string Log(const std::string& server) const;

 private:
  ChildProgram process_;
  std::map<std::string, int> ports_;
  std::string failure_;
  std::string logDir_;
};

// One HTTP/1.0 GET to 127.0.0.1:port in the program's request form; the whole
// raw reply, empty on failure. Every step has a time-out.
std::string LoopbackGet(int port, const std::string& path, const std::string& host);
