// The design screen's steps on "config.dat": check or create, load and save. The file is opened
// and closed for each step; nothing is kept beyond the stored configuration.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/unique_file.h"
#include "battle/screens/configuration_file.h"
#include "battle/screens/configuration_file_faults.h"
#include "battle/screens/design_screen.h"
#include "platform/kernel/file.h"

namespace {

constexpr char kTemporarySuffix[] = ".new";
// Links followed to the file they name, as the system itself follows them.
constexpr int kMostLinks = 40;

// The rest of an open file, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadRest(std::FILE* file) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + got);
  }
  if (std::ferror(file) != 0) {
    return std::nullopt;
  }
  return bytes;
}

// The whole file, or nothing when it does not open or cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path) {
  const arena::UniqueFile file = OpenConfigurationFile(path, "rb");
  if (!file) {
    return std::nullopt;
  }
  return ReadRest(file.get());
}

// The file that a path names through its symbolic links; the path itself when it is no link.
std::filesystem::path LinkTarget(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  std::error_code error;
  for (int hop = 0; hop < kMostLinks && std::filesystem::is_symlink(target, error); ++hop) {
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) {
      break;
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// Writes the whole file beside the old one and renames it over it, so a crash or a full disk
// leaves the old file or the new one, never half of one. A link is written through to its
// target. The file beside it is made afresh, never through a link someone put at its name, so
// that the save writes, and gives its owner to, no file but its own. The new file takes the
// owner, group and permissions of `old`, the open old file (null when there is none); where it
// cannot stand in for it (other hard links to it, an owner this process may not give), nothing
// is replaced.
bool ReplaceFile(const char* path, const std::vector<std::uint8_t>& bytes, std::FILE* old) {
  const std::filesystem::path target = LinkTarget(path);
  const std::string temporary = target.string() + kTemporarySuffix;
  arena::UniqueFile file = CreateConfigurationFile(temporary.c_str());
  if (!file) {
    return false;
  }
  const bool written = (old == nullptr || platform::GiveFileIdentity(file.get(), old)) &&
                       std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed || !RenameConfigurationFile(temporary.c_str(), target.c_str())) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Writes the record alone over the open file, where no whole file can be made beside it (a
// read-only folder, a full disk, a quota, a file size limit) or none could stand in for it: a
// crash may then leave the record half written.
bool WriteRecordInPlace(arena::UniqueFile file, const std::vector<std::uint8_t>& bytes,
                        std::size_t offset) {
  const bool written = std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
                       std::fwrite(bytes.data() + offset, 1, kConfigurationRecordSize,
                                   file.get()) == kConfigurationRecordSize;
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

void CDesignScreen::CheckOrCreateConfigurations() {
  if (const std::optional<std::vector<std::uint8_t>> file = ReadWholeFile(kConfigurationFileName);
      file && !HasConfigurationMagic(*file)) {
    // The original deleted a damaged file, and every saved configuration in it with it: it is
    // kept aside instead, silently, as every failure of the file passes.
    std::remove(kDamagedConfigurationFileName);
    if (!RenameConfigurationFile(kConfigurationFileName, kDamagedConfigurationFileName)) {
      std::remove(kConfigurationFileName);
    }
  }
  if (OpenConfigurationFile(kConfigurationFileName, "rb")) {
    return;
  }
  // A file that is there but cannot be read keeps its records: only a missing one is made.
  std::error_code error;
  if (std::filesystem::exists(kConfigurationFileName, error) || error) {
    return;
  }
  ReplaceFile(kConfigurationFileName, EmptyConfigurationFile(), nullptr);
}

bool CDesignScreen::LoadConfiguration(int configuration) {
  const std::optional<std::vector<std::uint8_t>> file = ReadWholeFile(kConfigurationFileName);
  if (!file) {
    return false;
  }
  // Read whole or not at all: the original overwrote the stored configuration with a short
  // record's first entries.
  const std::optional<Loadout> record = ReadConfiguration(*file, chassis_, configuration);
  if (!record) {
    return false;
  }
  storedConfiguration_ = *record;
  currentConfiguration_ = configuration;
  return true;
}

bool CDesignScreen::SaveConfiguration() {
  if (currentConfiguration_ < 0) {
    return false;
  }
  // A file that cannot be opened for update (one that is read-only) is not written.
  arena::UniqueFile file = OpenConfigurationFile(kConfigurationFileName, "rb+");
  if (!file) {
    return false;
  }
  const std::optional<std::vector<std::uint8_t>> old = ReadRest(file.get());
  const std::optional<std::vector<std::uint8_t>> saved =
      old ? WriteConfiguration(*old, chassis_, currentConfiguration_, loadout_) : std::nullopt;
  if (!saved) {
    return false;
  }
  if (!ReplaceFile(kConfigurationFileName, *saved, file.get()) &&
      !WriteRecordInPlace(std::move(file), *saved,
                          ConfigurationOffset(chassis_, currentConfiguration_))) {
    return false;
  }
  return LoadConfiguration(currentConfiguration_);
}
