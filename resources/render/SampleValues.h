#pragma once
// Sample contents for a rendered dialog, so that a picture shows the layout
// filled in as the program would fill it.

#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"

// Fills the dialog's controls; extra windows made over placeholders are
// kept in extras for as long as the picture is needed.
void FillSampleValues(CDialog& dialog, std::vector<std::unique_ptr<CWnd>>& extras);
