#pragma once
// The testbed world under a name of this test process's own, torn down when
// the object goes.

#include <string>
#include <vector>

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Brings the world up, with the script's options ("--dhcp"); false (with
  // the script's words in why) on failure.
  bool Up(std::string* why, const std::vector<std::string>& options = {});
  void Down();

  // Moves the calling thread, and every thread it starts from then on, into
  // the PC: its network, and (in mount namespace of this process's own) its
  // hosts file, as "world exec" gives a command. Call it on the main thread
  // before any other thread starts; false, with why, when it cannot. Down
  // moves the thread back first, since it ends whatever runs in the PC.
  bool EnterPc(std::string* why);

  // argv run inside the PC, with the PC's hosts file.
  std::vector<std::string> InPc(const std::vector<std::string>& argv) const;
  // What argv run inside the PC writes (standard error included).
  std::string RunInPc(const std::vector<std::string>& argv, int* exitCode = nullptr) const;

  // The PC's interface whose alias is `alias`; empty when there is none.
  std::string InterfaceWithAlias(const std::string& alias) const;
  // The first IPv4 address of a PC interface, empty when it has none.
  std::string AddressOf(const std::string& interfaceName) const;
  // Bytes received plus sent by a PC interface.
  long long TrafficOf(const std::string& interfaceName) const;
  // The body of a GET from the PC, in the program's request form.
  std::string GetFromPc(const std::string& host, const std::string& path) const;

 private:
  void LeavePc();

  std::string script_;
  bool up_ = false;
  int homeNetwork_ = -1;               // the namespace the thread came from into the PC
  std::vector<std::string> pcFiles_;  // the PC's files mounted over the machine's
};
