#pragma once
// The route changes a scripted agent was asked for, in order, as
// "add D/M via G" and "delete D" with dotted addresses.

#include <string>
#include <vector>

#include "netinfo/testing/ScriptedAgent.h"

std::vector<std::string> RouteChangesOf(const std::vector<ScriptedRequest>& requests);
