/*
 * Exports two test probes: one fills a LibraryProbe with a hash over both parameter tables' value
 * words, the session's quit flag and the system report's length; the other feeds 'k' characters to
 * the screen toolkit's message handler.
 */
#include "tests/battle/library_probe.h"

#include "battle/core/game_params.h"
#include "battle/core/system_info.h"
#include "battle/main/game_session.h"
#include "battle/ui/ui_toolkit.h"
#include "platform/window/messages.h"

namespace {

// FNV-1a over the words' bytes.
template <typename Table>
void HashValues(const Table& table, std::uint32_t& hash) {
  for (const CParam& row : table) {
    for (int shift = 0; shift < 32; shift += 8) {
      // Each word's four bytes go in low byte first, each XORed in and then multiplied by the FNV
      // prime.
      hash = (hash ^ ((row.value >> shift) & 0xFF)) * 16777619u;
    }
  }
}

}  // namespace

extern "C" void dll_probe(LibraryProbe* probe) {
  std::uint32_t hash = 2166136261u;
  // The game table is hashed before the arena table, so swapping them changes the result.
  HashValues(GameParamTable, hash);
  HashValues(ArenaParamTable, hash);
  probe->paramTablesHash = hash;
  probe->sessionQuitFlag = gGameSession.quitFlag;
  probe->systemInfoLength = SystemInfoBuffer.length;
}

extern "C" void dll_probe_keys(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    // No window is passed; each call is one WM_CHAR message.
    HandleUiWindowMessage(nullptr, WM_CHAR, 'k', 0);
  }
}
