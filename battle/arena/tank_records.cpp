/*
 * Decodes the tank messages' wire records with a ByteReader, turning each signed 16-bit triple
 * into floats times 1/32. The buildable parser wraps the plain create parser, adding the chassis
 * check and the log lines.
 */
#include "battle/arena/tank_records.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "battle/core/log.h"

namespace {

// A wire word of 64 reads as 2.0, and -32 as -1.0.
constexpr float kWireUnit = 0.03125f;

void ReadTriple(arena::ByteReader& reader, float* out) {
  for (int i = 0; i < 3; ++i) {
    out[i] = reader.I16() * kWireUnit;
  }
}

}  // namespace

std::optional<TankCreateRecord> ParseTankCreateRecord(std::span<const std::uint8_t> payload) {
  arena::ByteReader reader(payload);
  TankCreateRecord record;
  ReadTriple(reader, record.position);
  ReadTriple(reader, record.angles);
  ReadTriple(reader, record.momentum);
  ReadTriple(reader, record.angularMomentum);
  // The four triples take 24 bytes; these 12 put the three words at offsets 36, 40 and 44, ending
  // at the 48 of kTankCreateRecordSize.
  reader.Skip(12);
  record.chassis = reader.U32();
  record.team = reader.U32();
  record.id = reader.U32();
  if (!reader.ok()) {
    return std::nullopt;
  }
  // This is reached only after the fixed 48 bytes were read, so the name starts right after them;
  // with no NUL the whole rest counts, still cut to 12.
  const std::span<const std::uint8_t> text = payload.subspan(kTankCreateRecordSize);
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
  const std::size_t length =
      std::min(static_cast<std::size_t>(end - text.begin()), kTankNameLength);
  record.name.assign(reinterpret_cast<const char*>(text.data()), length);
  return record;
}

TankState ReadTankState(const TankStateRecord& record) {
  arena::ByteReader reader(record);
  TankState state{};
  ReadTriple(reader, state.position);
  ReadTriple(reader, state.angles);
  ReadTriple(reader, state.momentum);
  ReadTriple(reader, state.angularMomentum);
  state.drive = reader.I16() * kWireUnit;
  state.turn = reader.I16() * kWireUnit;
  reader.Skip(1);  // the sender's at-rest flag
  // Bytes 29 and 30 are doubled, so a wire -10 becomes a target of -20.
  state.turretHeadingTarget = reader.I8() * 2.0f;
  state.barrelPitchTarget = reader.I8() * 2.0f;
  state.shieldBits = reader.U8();
  reader.Skip(2);  // the sender's armor and crits
  state.rockets = reader.U8();
  return state;
}

std::optional<TankCreateRecord> ParseBuildableTankRecord(std::span<const std::uint8_t> payload,
                                                         const char* kind) {
  std::optional<TankCreateRecord> record = ParseTankCreateRecord(payload);
  if (!record) {
    LogPrintf(0, "%s record of %zu bytes refused: %zu needed", kind, payload.size(),
              kTankCreateRecordSize);
  } else if (record->chassis >= kTankChassisCount) {
    LogPrintf(0, "%s 0x%08X refused: chassis %u (0-4)", kind, record->id, record->chassis);
    record.reset();
  }
  return record;
}
