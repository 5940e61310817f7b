/*
 * Routes the design screen's opens, creates and renames of the configuration file through an
 * optional test hook. Each wrapper asks Allowed first. With no hook installed, or when the hook
 * agrees, the platform or standard call runs. Otherwise the wrapper fails the way a permission
 * denial would.
 */
#include "battle/screens/configuration_file_faults.h"

#include <cerrno>
#include <cstdio>

#include "platform/kernel/file.h"

namespace {

// Main thread only, as the design screen is.
ConfigurationFileFaultHook* gHook = nullptr;

bool Allowed(ConfigurationFileCall call, const char* path, const char* mode) {
  if (gHook == nullptr || gHook->Allows(call, path, mode)) {
    return true;
  }
  // errno is set to EACCES, so a caller that reports failures through errno shows the same reason
  // a real denied permission gives.
  errno = EACCES;
  return false;
}

}  // namespace

ConfigurationFileFaultHook* SetConfigurationFileFaultHook(ConfigurationFileFaultHook* hook) {
  ConfigurationFileFaultHook* previous = gHook;
  gHook = hook;
  return previous;
}

arena::UniqueFile OpenConfigurationFile(const char* path, const char* mode) {
  return Allowed(ConfigurationFileCall::kOpen, path, mode)
             ? arena::UniqueFile(platform::OpenRegularFile(path, mode))
             : arena::UniqueFile();
}

arena::UniqueFile CreateConfigurationFile(const char* path) {
  return Allowed(ConfigurationFileCall::kOpen, path, "wbx")
             ? arena::UniqueFile(platform::CreateFreshFile(path))
             : arena::UniqueFile();
}

bool RenameConfigurationFile(const char* from, const char* to) {
  // The && short-circuits, so a refused rename never touches either file.
  return Allowed(ConfigurationFileCall::kRename, from, nullptr) && std::rename(from, to) == 0;
}

bool RenameConfigurationFileToNewName(const char* from, const char* to) {
  return Allowed(ConfigurationFileCall::kRename, from, nullptr) &&
         platform::RenameToNewName(from, to);
}
