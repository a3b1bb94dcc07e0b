#pragma once
// The AOL client stand-in's tunnel: a TCP connection to the access server
// that carries IP packets for a tun interface aliased "AOL Adapter".

#include <memory>
#include <string>

class AolTunnel {
 public:
  virtual ~AolTunnel() = default;
  // Connects to the access server and raises the adapter with the client
  // address it hands out. False, with a reason, when either fails.
  virtual bool Up(std::string* error) = 0;
  // Takes the adapter down and closes the connection.
  virtual void Down() = 0;
  // True while the tunnel carries packets; false once the peer is lost.
  virtual bool IsUp() const = 0;
};

// accessServer is "host:port"; adapterAlias is the alias the tun interface gets.
std::unique_ptr<AolTunnel> MakeAolTunnel(const std::string& accessServer,
                                         const std::string& adapterAlias);
