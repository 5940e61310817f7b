// "macro.dat": any bytes are loaded and every macro is typed into an open chat line; no macro is
// longer than a line of the file may be and none keeps its line end or holds a NUL; a line sent
// by a CR in it ends with its NUL, its only one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "battle/controls/chat_line.h"
#include "battle/controls/chat_macros.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ChatMacros macros = LoadChatMacros(fuzz_input::WriteInputFile(nullptr, 0, data, size));
  CMailbox network(kNetworkAddress);
  CMailbox tank(KIND_TANK | 1);
  CChatLine line(tank, 8);
  for (std::size_t n = 0; n < macros.size(); ++n) {
    const std::string& macro = macros[n];
    if (macro.size() > kChatMacroLength || macro.ends_with('\n') ||
        macro.find('\0') != std::string::npos) {
      std::abort();
    }
    line.Open(n % 2 == 1);
    line.PlayChatMacro(macros, static_cast<int>(n));
    if (line.Length() > 72) {
      std::abort();
    }
  }
  std::uint32_t length = 0;
  while (const MailboxMessagePtr message = network.Receive(length)) {
    const std::span<const std::uint8_t> bytes = message->Bytes();
    if (bytes.empty() || std::find(bytes.begin(), bytes.end(), 0) != bytes.end() - 1) {
      std::abort();
    }
  }
  return 0;
}
