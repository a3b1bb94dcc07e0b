#include "platform/windows/WindowSystem.h"
