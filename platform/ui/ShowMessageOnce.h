#pragma once
#include <string>

#include "platform/ui/MessageBox.h"

// Shows a message box; with `once` set, a text already shown in this run
// (compared byte for byte) is not shown again and the call returns 1.
int ShowMessageOnce(const std::string& text, int once, UINT style);
