// "config.dat": any bytes as a record read and written in memory, then as the file, the design
// screen's check-or-create, load and save on the file itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "battle/screens/configuration_file.h"
#include "battle/screens/design_screen.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"

namespace {

// Made once and removed at exit; the working folder for the file steps.
const test_support::ScratchFolder& Folder() {
  static const test_support::ScratchFolder folder("config_file_fuzz");
  static const test_support::ScopedWorkingFolder working(folder.Path());
  return folder;
}

void Check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  Loadout written{};
  for (std::size_t entry = 0; entry < written.size(); ++entry) {
    written[entry] = entry < size ? data[entry] % kModuleSlotCount : 0;
    if (!kModuleCatalogue[written[entry]].Filled()) {
      written[entry] = 0;
    }
  }
  const std::vector<std::uint8_t> record = WriteConfigurationRecord(written);
  Check(record.size() == kConfigurationRecordSize);
  Check(ReadConfigurationRecord(record) == written);
  // Any bytes as a record: read whole or not at all, and every entry a filled catalogue slot.
  const auto read = ReadConfigurationRecord(file);
  Check(read.has_value() == (size >= kConfigurationRecordSize));
  if (read) {
    for (const std::uint32_t slot : *read) {
      Check(slot < kModuleSlotCount && kModuleCatalogue[slot].Filled());
    }
  }

  const test_support::ScratchFolder& folder = Folder();
  test_support::WriteTestFile(folder / kConfigurationFileName, file);
  CDesignScreen screen;
  const int chassis = size > 0 ? static_cast<int>(data[0] % kTankChassisCount) : 0;
  const int configuration = size > 1 ? data[1] % kConfigurationsPerChassis : 0;
  const std::size_t offset = ConfigurationOffset(chassis, configuration);
  screen.SetChassis(chassis);
  screen.CheckOrCreateConfigurations();
  const std::string kept = test_support::ReadTestFile(folder / kConfigurationFileName);
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  Check(HasConfigurationMagic(bytes(kept)));
  // A file with the magic is kept as it is.
  Check(!HasConfigurationMagic(file) || kept == std::string(file.begin(), file.end()));
  const bool whole = kept.size() >= offset + kConfigurationRecordSize;
  Check(screen.LoadConfiguration(configuration) == whole);
  Check(!whole || screen.GetStoredConfiguration() == ReadConfigurationRecord(bytes(kept).subspan(
                                                         offset, kConfigurationRecordSize)));
  screen.GetLoadout() = written;
  Check(screen.SaveConfiguration() == whole);
  if (whole) {
    // The save changes its record and nothing else.
    Check(screen.GetStoredConfiguration() == written);
    std::string expected = kept;
    expected.replace(offset, kConfigurationRecordSize, std::string(record.begin(), record.end()));
    Check(test_support::ReadTestFile(folder / kConfigurationFileName) == expected);
  }
  return 0;
}
