// The sound table: for each sound index, the WAV resource of "sound.dll" it plays and how much
// quieter than full level it plays (hundredths of a decibel).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// One row of the table; its position in kSoundTable is the sound index that a SoundCode carries in
// bits 0-7.
struct SoundRow {
  std::string_view name;
  // Hundredths of a decibel below full level, so 1000 plays LOOPDEFENSE 10 dB quieter and 0 plays
  // at full level; never negative, as CheckSoundTable requires.
  int attenuation;
};

// The row count; it also marks no row in SoundIndex, and all 46 indices stay below the stop index
// 0xFF.
inline constexpr int kSoundCount = 46;

// The order fixes each sound's index; the named constants below are found by name, so they follow
// a reorder.
inline constexpr std::array<SoundRow, kSoundCount> kSoundTable = {{
    {"LOOPDEFENSE", 1000},
    {"LOOPLTANK", 0},
    {"LOOPVTANK", 0},
    {"LOOPDTANK", 0},
    {"LOOPCTANK", 0},
    {"LOOPROCKET", 0},
    {"LOOPRAIN", 500},
    {"LOOPCHARGE", 0},
    {"WEATHERTHUNDER", 100},
    {"WEATHERTHUNDER2", 100},
    {"SHELLGROUND", 0},
    {"EXPLOSION", 100},
    {"EXPDETONATION", 100},
    {"BIGEXPLOSION", 0},
    {"BUMPHARD", 0},
    {"BUMPSQUEAK1", 0},
    {"BUMPSQUEAK2", 0},
    {"BUMPSQUEAK3", 0},
    {"BUMPSCRAPE1", 0},
    {"BUMPSCRAPE2", 0},
    {"BUMPDAMAGE", 0},
    {"HITSHRIKE", 100},
    {"HITLASER1", 100},
    {"HITLASER2", 100},
    {"HITPLASMA", 100},
    {"HITDEACTIVATE", 100},
    {"METALHIT", 0},
    {"MISSILEHIT1", 0},
    {"MISSILEHIT2", 0},
    {"FIRESHRIKE", 100},
    {"FIREMISSILE", 100},
    {"FIREPLASMA", 100},
    {"FIREDETMINE", 100},
    {"FIREPROXMINE", 100},
    {"FIREDEFENSE", 100},
    {"SATFIRE", 0},
    {"FIREAP", 0},
    {"FIRELASER1", 0},
    {"FIRELASER2", 0},
    {"FIRELASER4", 100},
    {"FIREPHASELASER1", 0},
    {"FIREPHASELASER2", 0},
    {"FIREPHASELASER4", 100},
    {"COLLISION", 100},
    {"MESSAGE", 100},
    {"TANKDIED", 100},
}};

// Checked at compile time: every name is non-empty and unique, and no attenuation is negative; the
// inner loop compares each row with all earlier ones, so a duplicate fails at its second
// occurrence.
constexpr bool CheckSoundTable() {
  for (std::size_t i = 0; i < kSoundTable.size(); ++i) {
    if (kSoundTable[i].name.empty() || kSoundTable[i].attenuation < 0) {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (kSoundTable[j].name == kSoundTable[i].name) {
        return false;
      }
    }
  }
  return true;
}
static_assert(CheckSoundTable(), "every row names its own sound and attenuates, never amplifies");

// The index of the row that plays the named sound; kSoundCount when no row does.
constexpr std::uint32_t SoundIndex(std::string_view name) {
  // A linear search; with unique names the first match is the only one.
  for (std::size_t i = 0; i < kSoundTable.size(); ++i) {
    if (kSoundTable[i].name == name) {
      return static_cast<std::uint32_t>(i);
    }
  }
  // kSoundCount lies one past the last row, so it is never a valid index.
  return kSoundCount;
}

// A row's index by its sound's name; naming a sound the table lacks fails to compile.
consteval std::uint32_t NamedSound(std::string_view name) {
  const std::uint32_t index = SoundIndex(name);
  if (index >= static_cast<std::uint32_t>(kSoundCount)) {
    // Throwing during constant evaluation makes the call not a constant expression, so a misspelt
    // name is a compile error rather than a run-time value.
    throw "the sound table has no such row";
  }
  return index;
}

// Each constant is the row of its name, e.g. LOOPDEFENSE is row 0 and LOOPDTANK row 3; sounds
// without a constant here, such as BIGEXPLOSION, are not named by this file.
inline constexpr std::uint32_t kSoundLoopDefense = NamedSound("LOOPDEFENSE");
inline constexpr std::uint32_t kSoundLoopLTank = NamedSound("LOOPLTANK");
inline constexpr std::uint32_t kSoundLoopVTank = NamedSound("LOOPVTANK");
inline constexpr std::uint32_t kSoundLoopDTank = NamedSound("LOOPDTANK");
inline constexpr std::uint32_t kSoundLoopCTank = NamedSound("LOOPCTANK");
inline constexpr std::uint32_t kSoundLoopRocket = NamedSound("LOOPROCKET");
inline constexpr std::uint32_t kSoundLoopRain = NamedSound("LOOPRAIN");
inline constexpr std::uint32_t kSoundLoopCharge = NamedSound("LOOPCHARGE");
inline constexpr std::uint32_t kSoundWeatherThunder = NamedSound("WEATHERTHUNDER");
inline constexpr std::uint32_t kSoundWeatherThunder2 = NamedSound("WEATHERTHUNDER2");
inline constexpr std::uint32_t kSoundShellGround = NamedSound("SHELLGROUND");
inline constexpr std::uint32_t kSoundExplosion = NamedSound("EXPLOSION");
inline constexpr std::uint32_t kSoundExpDetonation = NamedSound("EXPDETONATION");
// BUMPHARD is row 14; of the squeaks and scrapes between it and BUMPDAMAGE only BUMPSQUEAK3, row
// 17, gets a constant.
inline constexpr std::uint32_t kSoundBumpHard = NamedSound("BUMPHARD");
inline constexpr std::uint32_t kSoundBumpSqueak3 = NamedSound("BUMPSQUEAK3");
inline constexpr std::uint32_t kSoundBumpDamage = NamedSound("BUMPDAMAGE");
inline constexpr std::uint32_t kSoundHitShrike = NamedSound("HITSHRIKE");
inline constexpr std::uint32_t kSoundHitLaser1 = NamedSound("HITLASER1");
inline constexpr std::uint32_t kSoundHitLaser2 = NamedSound("HITLASER2");
inline constexpr std::uint32_t kSoundHitPlasma = NamedSound("HITPLASMA");
inline constexpr std::uint32_t kSoundHitDeactivate = NamedSound("HITDEACTIVATE");
inline constexpr std::uint32_t kSoundMetalHit = NamedSound("METALHIT");
inline constexpr std::uint32_t kSoundMissileHit1 = NamedSound("MISSILEHIT1");
inline constexpr std::uint32_t kSoundFireMissile = NamedSound("FIREMISSILE");
inline constexpr std::uint32_t kSoundFireDetMine = NamedSound("FIREDETMINE");
inline constexpr std::uint32_t kSoundFireDefense = NamedSound("FIREDEFENSE");
inline constexpr std::uint32_t kSoundSatFire = NamedSound("SATFIRE");
inline constexpr std::uint32_t kSoundCollision = NamedSound("COLLISION");
inline constexpr std::uint32_t kSoundMessage = NamedSound("MESSAGE");
// TANKDIED is the last row, 45, one below kSoundCount.
inline constexpr std::uint32_t kSoundTankDied = NamedSound("TANKDIED");
