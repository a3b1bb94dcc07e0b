#pragma once
// The route changes an agent was asked for, read back from the requests a
// scripted agent recorded: "add D/M via G" and "delete D", in order.

#include <string>
#include <vector>

#include "netinfo/testing/ScriptedAgent.h"

std::vector<std::string> RouteChanges(const std::vector<ScriptedRequest>& requests);
