#pragma once
// Where the framework finds dialog templates, strings, bitmaps and icons by
// resource id. The resources library installs the program's own; tests may
// install another. Process-wide, as a program's resources are: they are read
// only, the same for every window, and installed once before the first.

#include <QIcon>
#include <QImage>
#include <string>

#include "platform/ui/DialogTemplate.h"

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  virtual const DialogTemplate* Dialog(int id) const = 0;
  virtual std::string String(int id) const = 0;  // empty when absent
  virtual QImage Bitmap(int id) const = 0;       // null when absent
  virtual QIcon Icon(int id) const = 0;          // null when absent
};

// Installs the source used from now on (not owned); call it on the UI thread
// before the first dialog is made.
void SetResourceSource(const ResourceSource* source);
// The installed source; one without any resource when none is installed.
const ResourceSource& CurrentResources();
