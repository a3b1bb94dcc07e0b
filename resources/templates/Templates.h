#pragma once
// The program's dialog templates, one function each.

#include "platform/ui/DialogTemplate.h"

namespace templates {
DialogTemplate About();
DialogTemplate Main();
DialogTemplate AolStrings();
DialogTemplate Quotas();
DialogTemplate BackgroundTasks();
DialogTemplate Options();
DialogTemplate Chat();
DialogTemplate ChatAccount();
}  // namespace templates
