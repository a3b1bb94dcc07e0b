#pragma once
#include <string>

// The string table; empty for an id it does not hold.
std::string LoadStringResource(int id);
