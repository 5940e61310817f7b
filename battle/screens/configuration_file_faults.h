// The configuration file's fault hook: the design screen's opens and renames of "config.dat" and
// of the file it writes beside it ask it first, so that a test can make any of them fail as a
// read-only file or folder, a lost permission or a full disk would, whoever runs the test (the
// superuser opens and makes files that the permissions deny to everyone else). Set the way the
// allocation hook is.
#pragma once

#include "base/unique_file.h"

enum class ConfigurationFileCall { kOpen, kRename };

class ConfigurationFileFaultHook {
 public:
  virtual ~ConfigurationFileFaultHook() = default;
  // Whether the call may go on: `path` is the file opened or renamed, `mode` the open's mode
  // (null for a rename). A refused call does nothing and fails with errno EACCES, as a denied
  // permission does.
  virtual bool Allows(ConfigurationFileCall call, const char* path, const char* mode) = 0;
};

// Installs a hook; null removes it. Returns the previous one.
ConfigurationFileFaultHook* SetConfigurationFileFaultHook(ConfigurationFileFaultHook* hook);

// std::fopen, unless the installed hook refuses it.
arena::UniqueFile OpenConfigurationFile(const char* path, const char* mode);
// A new file made afresh at the path (platform::CreateFreshFile), unless the installed hook
// refuses it; the hook sees an open of mode "wbx".
arena::UniqueFile CreateConfigurationFile(const char* path);
// std::rename's success, unless the installed hook refuses it.
bool RenameConfigurationFile(const char* from, const char* to);
// platform::RenameToNewName's success (a rename to a free name only), unless the installed hook
// refuses it; the hook sees a rename.
bool RenameConfigurationFileToNewName(const char* from, const char* to);

// Installs a hook for the lifetime of a scope (tests).
class ScopedConfigurationFileFaultHook {
 public:
  explicit ScopedConfigurationFileFaultHook(ConfigurationFileFaultHook& hook)
      : previous_(SetConfigurationFileFaultHook(&hook)) {}
  ~ScopedConfigurationFileFaultHook() { SetConfigurationFileFaultHook(previous_); }
  ScopedConfigurationFileFaultHook(const ScopedConfigurationFileFaultHook&) = delete;
  ScopedConfigurationFileFaultHook& operator=(const ScopedConfigurationFileFaultHook&) = delete;

 private:
  ConfigurationFileFaultHook* previous_;
};
