#pragma once
// The WindowSystem of an X server, over xcb. Use it from one thread.

#include "platform/windows/WindowSystem.h"

#include <memory>
#include <string>

// Connects to the named display ($DISPLAY when empty). Null, with a reason,
// when the server cannot be reached.
std::unique_ptr<WindowSystem> OpenX11WindowSystem(const std::string& display, std::string* error);
