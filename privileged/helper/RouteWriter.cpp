#include "privileged/helper/RouteWriter.h"

#include "netinfo/RouteWrite.h"
#include "platform/process/PrivateFiles.h"
#include "privileged/helper/HelperLog.h"

AgentRouteWriter::AgentRouteWriter() {
  const std::string path = ExecutableFolder() + "/" + kMibAgentFileName;
  opened_ = MibOpen(agent_, path) == 1;
  if (!opened_) HelperLog("no route changes: the agent did not load: %s", agent_.openFailure.c_str());
}

AgentRouteWriter::~AgentRouteWriter() { MibClose(agent_); }

RouteReply AgentRouteWriter::Apply(const RouteRequest& request) {
  RouteReply reply;
  if (!opened_) {
    reply.errorStatus = kSnmpGenErr;
    reply.reason = "the agent module did not load: " + agent_.openFailure;
    return reply;
  }
  const int done = request.kind == RouteRequest::kAdd
                       ? MibAddRoute(agent_, request.destination, request.mask, request.nextHop)
                       : MibDeleteRoute(agent_, request.destination);
  if (done != 1) reply.errorStatus = kSnmpGenErr;
  return reply;
}
