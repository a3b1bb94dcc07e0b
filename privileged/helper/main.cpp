// orvandile-helper: the only part of Orvandile that holds capabilities
// (network administration, raw sockets, the clock). The program starts it
// with one end of a socketpair as descriptor 3 and asks it, in a small
// fixed language, for the few things it may not do itself. The helper
// takes nothing from its environment or its arguments, and ends with the
// program.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "privileged/helper/Helper.h"
#include "privileged/helper/HelperLog.h"

namespace {

constexpr int kChannel = 3;

// The process that made the socketpair, as the kernel recorded it; -1 when
// descriptor 3 is no such socket or was made by another user.
int32_t ProgramOf(int channel) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(channel, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return -1;
  int type = 0;
  length = sizeof type;
  if (getsockopt(channel, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) return -1;
  if (peer.uid != getuid()) return -1;
  return peer.pid;
}

}  // namespace

int main() {
  // Ends with the program: the kernel's signal when it goes (set here, as
  // exec of a file with capabilities clears it), and a check that it has not
  // already gone before the signal could be asked for.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  const int32_t program = ProgramOf(kChannel);
  if (program <= 0) {
    HelperLog("descriptor %d is not the program's socketpair: ending", kChannel);
    return 2;
  }
  if (getppid() != program) {
    HelperLog("the program (%d) is not the parent: ending", program);
    return 2;
  }
  // Nothing else the program had open stays with the helper.
  syscall(SYS_close_range, kChannel + 1, ~0u, 0);
  signal(SIGPIPE, SIG_IGN);
  return Helper(kChannel, program).Run();
}
