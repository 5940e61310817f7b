/*
 * Converts between the configuration file's bytes and loadouts: the magic check, one record in
 * either direction, and a fresh empty file. The step code reads and writes the file itself and
 * uses these functions only to convert.
 */
#include "battle/screens/configuration_file.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"

bool HasConfigurationMagic(std::span<const std::uint8_t> file) {
  arena::ByteReader reader(file);
  const std::uint32_t magic = reader.U32();
  return reader.ok() && magic == kConfigurationMagic;
}

std::optional<Loadout> ReadConfigurationRecord(std::span<const std::uint8_t> record) {
  arena::ByteReader reader(record);
  Loadout loadout{};
  for (std::uint32_t& entry : loadout) {
    entry = reader.U32();
    // An entry past the catalogue or naming an empty slot becomes 0, so a damaged record gives
    // empty bays instead of a bad index.
    if (entry >= static_cast<std::uint32_t>(kModuleSlotCount) ||
        !kModuleCatalogue[entry].Filled()) {
      entry = 0;
    }
  }
  if (!reader.ok()) {
    return std::nullopt;
  }
  return loadout;
}

std::vector<std::uint8_t> WriteConfigurationRecord(const Loadout& loadout) {
  arena::ByteWriter writer;
  for (const std::uint32_t entry : loadout) {
    writer.U32(entry);
  }
  return writer.Take();
}

std::vector<std::uint8_t> EmptyConfigurationFile() {
  arena::ByteWriter writer;
  writer.U32(kConfigurationMagic);
  // The file is 3604 bytes, so 3600 zero bytes follow the 4-byte magic.
  writer.Zeros(kConfigurationFileSize - 4);
  return writer.Take();
}
