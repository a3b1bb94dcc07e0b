#pragma once
// Puts the test process into a network namespace of its own, with only lo up,
// so that it may listen on port 80 of any 127.x address and add routes
// without touching the machine's network.

#include <string>

// Enters the namespace; call from the main thread before any other thread
// starts. Empty on success, else why it could not be done.
std::string EnterPrivateNetwork();

// Set once EnterPrivateNetwork has succeeded in this process.
bool InPrivateNetwork();
const std::string& PrivateNetworkFailure();
