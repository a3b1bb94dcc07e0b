#include "platform/haltwick/Haltwick.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/shell/SearchPath.h"
#include "tests/platform/shell/TempFolder.h"

namespace {

using RecordedCallsFn = const std::vector<int32_t>* (*)();

std::vector<int32_t> RecordedCalls() {
  void* module = dlopen(RECORDING_HALTWICK_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (!module) return {};
  auto calls = reinterpret_cast<RecordedCallsFn>(dlsym(module, "RecordedHookCalls"));
  std::vector<int32_t> copy = calls ? *calls() : std::vector<int32_t>{};
  dlclose(module);
  return copy;
}

TEST(HaltwickTest, ModuleAnswersEachCallItselfAndSeesBothArguments) {
  HaltwickModule haltwick(RECORDING_HALTWICK_PATH);
  ASSERT_TRUE(haltwick.FromModule());
  const std::size_t before = RecordedCalls().size();
  {
    ScopedEnv refuse("RECORDING_HALTWICK_ANSWER", "0");
    EXPECT_EQ(haltwick.HookAol(0), 0);
  }
  EXPECT_EQ(haltwick.HookAol(1), 1);
  const std::vector<int32_t> calls = RecordedCalls();
  ASSERT_EQ(calls.size(), before + 2);
  EXPECT_EQ(calls[before], 0);
  EXPECT_EQ(calls[before + 1], 1);
}

TEST(HaltwickTest, BuiltInReplacementSucceedsWithoutAUsableModule) {
  TempFolder folder;
  const std::string notAModule = folder.Write("haltwick.so", "not a shared library");
  for (const std::string& path : {std::string(), folder.path() + "/missing.so", notAModule,
                                  std::string(MODULE_WITHOUT_HOOK_PATH)}) {
    HaltwickModule haltwick(path);
    EXPECT_FALSE(haltwick.FromModule()) << path;
    EXPECT_EQ(haltwick.HookAol(0), 1) << path;
    EXPECT_EQ(haltwick.HookAol(1), 1) << path;
  }
}

TEST(HaltwickTest, PathIsBesideTheProgramUnlessTheVariableNamesAnother) {
  {
    ScopedEnv unset(kHaltwickVariable, "");
    const std::string path = HaltwickPath();
    EXPECT_EQ(path, ProgramFolder() + "/haltwick.so");
  }
  ScopedEnv chosen(kHaltwickVariable, "/opt/hooks/other.so");
  EXPECT_EQ(HaltwickPath(), "/opt/hooks/other.so");
}

}  // namespace
