#pragma once
// nginx serving a few pages from a temporary folder on port 80 of one
// loopback address, as a program of the benchmark's own.

#include <map>
#include <string>

#include "tests/support/Command.h"

class NginxServer {
 public:
  // Pages by path ("/page.html"). Running() tells whether nginx came up.
  NginxServer(const std::string& address, const std::map<std::string, std::string>& pages);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  bool Running() const { return running_; }
  const std::string& Failure() const { return failure_; }

 private:
  std::string folder_;
  ChildProgram nginx_;
  bool running_ = false;
  std::string failure_;
};
