#pragma once
// The supervisor's flags as a test sets them up: the state a run would have
// reached, without the run. The program changes them only through the
// supervisor's own steps.

#include "session/SessionSupervisor.h"

struct SupervisorTestAccess {
  static SessionState& StateOf(SessionSupervisor& supervisor) { return supervisor.state_; }
};
