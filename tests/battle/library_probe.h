// The further exports of the test build of the game library, "battle_probe.dll": a few facts that
// tell a freshly loaded library from one that has run a game, and a way to leave key events
// queued in the screen toolkit. "battle.dll" has no such export.
#pragma once

#include <cstdint>

struct LibraryProbe {
  // A hash over every value word of both parameter tables.
  std::uint32_t paramTablesHash;
  std::uint32_t sessionQuitFlag;
  // Bytes of the last system report.
  std::uint32_t systemInfoLength;
};

inline constexpr char kLibraryProbeName[] = "dll_probe";

using LibraryProbeEntry = void (*)(LibraryProbe* probe);

// Queues `count` key events in the screen toolkit, as a screen's window characters do.
inline constexpr char kLibraryProbeKeysName[] = "dll_probe_keys";

using LibraryProbeKeysEntry = void (*)(std::uint32_t count);
