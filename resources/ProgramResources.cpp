#include "resources/ProgramResources.h"

#include <map>

#include "resources/Images.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "resources/templates/Templates.h"

namespace {

const std::map<int, DialogTemplate>& AllTemplates() {
  static const std::map<int, DialogTemplate> all = [] {
    std::map<int, DialogTemplate> made;
    for (DialogTemplate (*make)() : {templates::About, templates::Main, templates::AolStrings, templates::Quotas,
                                     templates::BackgroundTasks, templates::Options, templates::Chat,
                                     templates::ChatAccount}) {
      DialogTemplate t = make();
      const int id = t.id;
      made.emplace(id, std::move(t));
    }
    return made;
  }();
  return all;
}

}  // namespace

const DialogTemplate* ProgramResources::Dialog(int id) const {
  const auto& all = AllTemplates();
  const auto found = all.find(id);
  return found == all.end() ? nullptr : &found->second;
}

std::string ProgramResources::String(int id) const { return LoadStringResource(id); }

QImage ProgramResources::Bitmap(int id) const { return LoadBitmapResource(id); }

QIcon ProgramResources::Icon(int id) const { return LoadIconResource(id); }

std::vector<int> DialogTemplateIds() {
  std::vector<int> ids;
  for (const auto& entry : AllTemplates()) {
    ids.push_back(entry.first);
  }
  return ids;
}

void InstallProgramResources() {
  static const ProgramResources resources;
  SetResourceSource(&resources);
}
