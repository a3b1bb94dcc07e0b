#pragma once
// The program's own resources: its dialog templates, strings, bitmaps and
// icons, found by id through the framework's resource source.

#include <vector>

#include "platform/ui/ResourceSource.h"

class ProgramResources : public ResourceSource {
 public:
  const DialogTemplate* Dialog(int id) const override;
  std::string String(int id) const override;
  QImage Bitmap(int id) const override;
  QIcon Icon(int id) const override;
};

// The ids of every dialog template, in increasing order.
std::vector<int> DialogTemplateIds();

// Installs the program's resources as the framework's source (once is enough).
void InstallProgramResources();
