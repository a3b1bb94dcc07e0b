#pragma once
// The source and build folders: from the environment when the test runner
// sets them, else the ones this test was built from.

#include <string>

std::string TestbedSourceDir();
std::string TestbedBinaryDir();
