#include "bench/http/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/UniqueFd.h"
#include "tests/support/WaitFor.h"

namespace {

bool Accepts(const std::string& address) {
  const UniqueFd probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(80);
  return inet_pton(AF_INET, address.c_str(), &peer.sin_addr) == 1 &&
         connect(probe.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
}

// Everything nginx writes stays in the folder; one process, in the foreground.
std::string Config(const std::string& folder, const std::string& address) {
  return "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         "pid " + folder + "/nginx.pid;\nerror_log " + folder + "/error.log;\n"
         "events { worker_connections 256; }\n"
         "http {\n  access_log off;\n  sendfile on;\n  types { text/html html; }\n"
         "  client_body_temp_path " + folder + "/body;\n  proxy_temp_path " + folder + "/proxy;\n"
         "  fastcgi_temp_path " + folder + "/fastcgi;\n  uwsgi_temp_path " + folder + "/uwsgi;\n"
         "  scgi_temp_path " + folder + "/scgi;\n"
         "  server { listen " + address + ":80; root " + folder + "/www; }\n}\n";
}

}  // namespace

NginxServer::NginxServer(const std::string& address, const std::map<std::string, std::string>& pages) {
  char pattern[] = "/tmp/orv-nginx-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    failure_ = "no temporary folder";
    return;
  }
  folder_ = pattern;
  std::filesystem::create_directory(folder_ + "/www");
  for (const auto& [path, body] : pages) {
    std::ofstream(folder_ + "/www" + path, std::ios::binary) << body;
  }
  std::ofstream(folder_ + "/nginx.conf") << Config(folder_, address);
  ChildOptions options;
  options.quiet = true;
  options.stopSignal = SIGQUIT;  // nginx's graceful stop
  if (!nginx_.Start({"nginx", "-e", folder_ + "/error.log", "-p", folder_, "-c", folder_ + "/nginx.conf"}, options,
                    &failure_)) {
    return;
  }
  running_ = WaitFor([&] { return Accepts(address); });
  if (!running_) failure_ = "nginx did not come up; see " + folder_ + "/error.log";
}

NginxServer::~NginxServer() {
  nginx_.Stop();
  if (running_ && !folder_.empty()) std::filesystem::remove_all(folder_);
}
