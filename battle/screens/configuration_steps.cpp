// The design screen's steps on "config.dat": check or create, load and save. The file is opened
// and closed for each step; nothing is kept beyond the stored configuration. A step reads the
// magic and the one record it needs at its offset, never the rest, so that a file of any length
// costs no more than those bytes; a pipe, a socket, a device or a folder at the name is never
// opened (platform::OpenRegularFile).
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/unique_file.h"
#include "battle/core/log.h"
#include "battle/screens/configuration_file.h"
#include "battle/screens/configuration_file_faults.h"
#include "battle/screens/design_screen.h"
#include "platform/kernel/file.h"

namespace {

constexpr char kTemporarySuffix[] = ".new";
constexpr std::size_t kMagicSize = 4;
// Links followed to the file they name, as the system itself follows them.
constexpr int kMostLinks = 40;

// The next bytes of an open file, fewer where it ends; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadBytes(std::FILE* file, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  bytes.resize(std::fread(bytes.data(), 1, count, file));
  if (std::ferror(file) != 0) {
    return std::nullopt;
  }
  return bytes;
}

// Whether a file just opened begins with the magic; nothing when it cannot be read.
std::optional<bool> ReadMagic(std::FILE* file) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(file, kMagicSize);
  if (!bytes) {
    return std::nullopt;
  }
  return HasConfigurationMagic(*bytes);
}

// The record at its offset, read whole or not at all; nothing where the file cannot be sought
// (a pipe) or ends inside the record.
std::optional<Loadout> ReadRecord(std::FILE* file, std::size_t offset) {
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
    return std::nullopt;
  }
  const std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(file, kConfigurationRecordSize);
  return bytes ? ReadConfigurationRecord(*bytes) : std::nullopt;
}

bool WriteBytes(std::FILE* file, std::span<const std::uint8_t> bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The record at its offset; a file that ends before it reads as zeros up to it.
bool WriteRecord(std::FILE* file, std::span<const std::uint8_t> record, std::size_t offset) {
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && WriteBytes(file, record);
}

// Whether the open file holds no more than the format's bytes, so that a copy of it costs no
// more than they do.
bool HoldsNoMoreThanTheFormat(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) {
    return false;
  }
  const long size = std::ftell(file);
  return size >= 0 && static_cast<std::size_t>(size) <= kConfigurationFileSize;
}

// Copies a regular file from its start into another.
bool CopyFile(std::FILE* from, std::FILE* to) {
  if (std::fseek(from, 0, SEEK_SET) != 0) {
    return false;
  }
  std::uint8_t block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, from)) > 0) {
    if (!WriteBytes(to, std::span(block, got))) {
      return false;
    }
  }
  return std::ferror(from) == 0;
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
// owner, group and permissions of `old`, the open old file (null when there is none), before
// `write` fills it; where it cannot stand in for it (a pipe or a device, other hard links to it,
// an owner this process may not give), nothing is replaced.
bool ReplaceFile(const char* path, std::FILE* old, const std::function<bool(std::FILE*)>& write) {
  const std::filesystem::path target = LinkTarget(path);
  const std::string temporary = target.string() + kTemporarySuffix;
  arena::UniqueFile file = CreateConfigurationFile(temporary.c_str());
  if (!file) {
    return false;
  }
  const bool written =
      (old == nullptr || platform::GiveFileIdentity(file.get(), old)) && write(file.get());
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
bool WriteRecordInPlace(arena::UniqueFile file, std::span<const std::uint8_t> record,
                        std::size_t offset) {
  const bool written = WriteRecord(file.get(), record, offset);
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

void CDesignScreen::CheckOrCreateConfigurations() {
  std::optional<bool> magic;
  errno = 0;
  if (const arena::UniqueFile file = OpenConfigurationFile(kConfigurationFileName, "rb")) {
    magic = ReadMagic(file.get());
  } else if (errno == EISDIR || errno == ENXIO) {
    // Kept as it is; every load and save then finds no file.
    LogPrintf(0, "%s not used: %s; no configuration is loaded or saved", kConfigurationFileName,
              platform::DescribeFileError(errno));
  }
  // Read, and without the magic.
  if (magic && !*magic) {
    // A damaged file is kept aside, not deleted, so that no saved configuration in it is
    // lost.
    std::remove(kDamagedConfigurationFileName);
    if (RenameConfigurationFile(kConfigurationFileName, kDamagedConfigurationFileName)) {
      LogPrintf(0,
                "%s is damaged (it does not begin with the magic): kept aside as %s, a new one "
                "is made",
                kConfigurationFileName, kDamagedConfigurationFileName);
    } else {
      std::remove(kConfigurationFileName);
      LogPrintf(0,
                "%s is damaged (it does not begin with the magic) and cannot be kept aside as "
                "%s: removed, a new one is made",
                kConfigurationFileName, kDamagedConfigurationFileName);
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
  ReplaceFile(kConfigurationFileName, nullptr,
              [](std::FILE* made) { return WriteBytes(made, EmptyConfigurationFile()); });
}

bool CDesignScreen::LoadConfiguration(int configuration) {
  const arena::UniqueFile file = OpenConfigurationFile(kConfigurationFileName, "rb");
  if (!file || !ReadMagic(file.get()).value_or(false)) {
    return false;
  }
  // Read whole or not at all: a short record's first entries never overwrite the stored
  // configuration.
  const std::optional<Loadout> record =
      ReadRecord(file.get(), ConfigurationOffset(chassis_, configuration));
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
  if (!file || !ReadMagic(file.get()).value_or(false)) {
    return false;
  }
  const std::vector<std::uint8_t> record = WriteConfigurationRecord(loadout_);
  const std::size_t offset = ConfigurationOffset(chassis_, currentConfiguration_);
  const auto copyWithRecord = [&](std::FILE* copy) {
    return CopyFile(file.get(), copy) && WriteRecord(copy, record, offset);
  };
  // A file longer than the format takes the record in place rather than a copy of all of it.
  if (!(HoldsNoMoreThanTheFormat(file.get()) &&
        ReplaceFile(kConfigurationFileName, file.get(), copyWithRecord)) &&
      !WriteRecordInPlace(std::move(file), record, offset)) {
    return false;
  }
  return LoadConfiguration(currentConfiguration_);
}
