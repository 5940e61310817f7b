// "control.dat": any bytes are loaded; a table that loads ends with its terminating record within
// the rows the file holds (or the built-in rows it is filled up to), and every chord of it is
// found again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "battle/controls/built_in_key_bindings.h"
#include "battle/controls/key_binding.h"
#include "fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const KeyBindingTable table = LoadKeyBindings(fuzz_input::WriteInputFile(nullptr, 0, data, size));
  if (!table) {
    return 0;
  }
  // The header is 8 bytes.
  const std::size_t maxRows =
      std::max<std::size_t>(size < 8 ? 0 : (size - 8) / kKeyBindingBytes, kBuiltInKeyBindingRows);
  std::size_t rows = 0;
  while (table[rows].group >= 0) {
    if (++rows > maxRows) {
      std::abort();
    }
  }
  for (std::size_t row = 0; row < rows; ++row) {
    for (const KeyChord& chord : table[row].chords) {
      const KeyBinding* found =
          FindKeyBinding(table.get(), chord.device, chord.code, chord.modifiers);
      if (found == nullptr || found > &table[row]) {
        std::abort();
      }
    }
  }
  return 0;
}
