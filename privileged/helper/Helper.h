#pragma once
// The helper's loop: one request at a time from the program's socket, each
// checked and answered; an echo's answer follows when its datagram comes or
// its second runs out, while other requests go on. It ends when the program
// closes its end or is found gone.

#include <cstdint>
#include <string>

#include "privileged/HelperProtocol.h"
#include "privileged/helper/EchoSender.h"

class Helper {
 public:
  // `channel` is the socketpair's end; `programPid` the process that made it.
  Helper(int channel, int32_t programPid);
  // Returns the process's exit code.
  int Run();

 private:
  // False when the helper must end.
  bool HandleMessage();
  void Answer(uint16_t tag, const HelperReply& reply);
  void Refuse(uint16_t tag, RefusalReason reason, const char* what, const std::string& why);
  bool ProgramAlive() const;

  int channel_;
  int32_t programPid_;
  uint32_t powers_;
  EchoSender echo_;
};
