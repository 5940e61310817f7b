#include "sweep/row_probe.h"

#include <sys/mman.h>
#include <sys/ucontext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "battle/core/game_params.h"
#include "sweep/case_runner.h"

namespace row_probe {
namespace {

// The widest access one instruction may make (an AVX-512 load or store), taken for an
// instruction whose width is not known.
constexpr std::size_t kWidestAccess = 64;
constexpr std::uintptr_t kTrapFlag = 0x100;
// The page fault's error code bit of a write access.
constexpr greg_t kWriteFault = 0x2;

struct Table {
  std::uintptr_t begin;
  std::size_t rows;
  bool* touched;
};

// The watch's state, which the signal handlers read: set up before the pages are closed.
struct Watch {
  Table tables[2];
  std::uintptr_t pagesBegin;
  std::size_t pagesSize;
  RowsRead rows;
  struct sigaction previousSegv;
  struct sigaction previousTrap;
  bool stepping;
};
Watch gWatch;

// An instruction's legacy prefixes and REX prefix, and where its opcode starts.
struct Prefixes {
  bool operand16 = false;
  std::uint8_t repeat = 0;  // 0xF2, 0xF3 or none
  bool wide = false;        // REX.W
  std::size_t opcode = 0;
  bool known = true;  // false past 14 prefix bytes
};

Prefixes ReadPrefixes(const std::uint8_t* code) {
  Prefixes prefixes;
  std::size_t& at = prefixes.opcode;
  for (;; ++at) {
    const std::uint8_t prefix = code[at];
    if (prefix == 0x66) {
      prefixes.operand16 = true;
    } else if (prefix == 0xF2 || prefix == 0xF3) {
      prefixes.repeat = prefix;
    } else if (prefix != 0x26 && prefix != 0x2E && prefix != 0x36 && prefix != 0x3E &&
               prefix != 0x64 && prefix != 0x65 && prefix != 0x67 && prefix != 0xF0) {
      break;
    }
    if (at == 14) {
      prefixes.known = false;
      return prefixes;
    }
  }
  if ((code[at] & 0xF0) == 0x40) {
    prefixes.wide = (code[at] & 0x08) != 0;
    ++at;
  }
  return prefixes;
}

// Opcodes (one byte, or after 0F) whose memory operand is a byte, a word (2, 4 or 8 bytes after
// the operand-size prefix and REX.W), or of the SSE instructions' size.
constexpr std::uint8_t kByteOperand[] = {0x00, 0x02, 0x08, 0x0A, 0x10, 0x12, 0x18, 0x1A, 0x20,
                                         0x22, 0x28, 0x2A, 0x30, 0x32, 0x38, 0x3A, 0x80, 0x84,
                                         0x86, 0x88, 0x8A, 0xC0, 0xC6, 0xD0, 0xD2, 0xF6};
constexpr std::uint8_t kWordOperand[] = {0x01, 0x03, 0x09, 0x0B, 0x11, 0x13, 0x19, 0x1B, 0x21, 0x23,
                                         0x29, 0x2B, 0x31, 0x33, 0x39, 0x3B, 0x69, 0x6B, 0x81, 0x83,
                                         0x85, 0x87, 0x89, 0x8B, 0xC1, 0xC7, 0xD1, 0xD3, 0xF7};
constexpr std::uint8_t kWordOperand0F[] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
                                           0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0xAF};
// Scalar single (F3), scalar double (F2) or 16 bytes.
constexpr std::uint8_t kSseOperand0F[] = {0x10, 0x11, 0x2C, 0x2D, 0x51, 0x58,
                                          0x59, 0x5A, 0x5C, 0x5D, 0x5E, 0x5F};
// Moves of the 0F map that only store their register: the SSE and AVX moves to memory (7E only
// without F3, which makes it a load).
constexpr std::uint8_t kStores0F[] = {0x11, 0x13, 0x17, 0x29, 0x2B, 0x7E, 0x7F, 0xC3, 0xD6, 0xE7};

bool Holds(std::span<const std::uint8_t> opcodes, std::uint8_t opcode) {
  return std::ranges::find(opcodes, opcode) != opcodes.end();
}

// The bytes the instruction at `code` may access in memory: for the integer moves, compares,
// arithmetic and shifts and the scalar and 16-byte SSE instructions the compiler emits, their
// operand's size (or more); for any other, kWidestAccess.
std::size_t AccessWidth(const std::uint8_t* code) {
  const Prefixes prefixes = ReadPrefixes(code);
  if (!prefixes.known) {
    return kWidestAccess;
  }
  const std::size_t word = prefixes.wide ? 8 : prefixes.operand16 ? 2 : 4;
  const std::uint8_t* op = code + prefixes.opcode;
  if (op[0] != 0x0F) {
    if (prefixes.repeat != 0) {
      return kWidestAccess;  // a string instruction
    }
    return Holds(kByteOperand, op[0])   ? 1
           : Holds(kWordOperand, op[0]) ? word
           : op[0] == 0x63              ? 4
                                        : kWidestAccess;
  }
  if (Holds(kSseOperand0F, op[1])) {
    return prefixes.repeat == 0xF3 ? 4 : prefixes.repeat == 0xF2 ? 8 : 16;
  }
  if (Holds(kWordOperand0F, op[1])) {
    return word;
  }
  switch (op[1]) {
    case 0xB6:
    case 0xBE:
      return 1;
    case 0xB7:
    case 0xBF:
      return 2;
    case 0x28:
    case 0x29:
    case 0x6F:
    case 0x7F:
      return 16;
    case 0x2E:
    case 0x2F:
      return prefixes.operand16 ? 8 : 4;
    case 0x2A:
      return prefixes.repeat != 0 && !prefixes.wide ? 4 : 8;
    case 0x6E:
    case 0x7E:
    case 0xD6:
      return 8;
    default:
      return kWidestAccess;
  }
}

bool StoresOnly0F(std::uint8_t opcode, std::uint8_t mandatory) {
  return Holds(kStores0F, opcode) && (opcode != 0x7E || mandatory != 0xF3);
}

// Whether the instruction at `code`, which faulted on a write, writes memory without reading any:
// a move or string store from a register, in its legacy, VEX or EVEX form. Such a write makes the
// bytes the same in the case's run and the baseline's, so it never tells them apart.
bool WritesOnly(const std::uint8_t* code) {
  const Prefixes prefixes = ReadPrefixes(code);
  if (!prefixes.known) {
    return false;
  }
  const std::uint8_t* op = code + prefixes.opcode;
  constexpr std::uint8_t kMandatory[] = {0, 0x66, 0xF3, 0xF2};
  switch (op[0]) {
    case 0x88:
    case 0x89:
    case 0xC6:
    case 0xC7:
    case 0xAA:
    case 0xAB:
      return true;
    case 0x0F:
      return StoresOnly0F(op[1], prefixes.repeat != 0 ? prefixes.repeat
                                 : prefixes.operand16 ? 0x66
                                                      : 0);
    case 0xC5:  // two-byte VEX: the 0F map
      return StoresOnly0F(op[2], kMandatory[op[1] & 3]);
    case 0xC4:  // three-byte VEX
      return (op[1] & 0x1F) == 1 && StoresOnly0F(op[3], kMandatory[op[2] & 3]);
    case 0x62:  // EVEX
      return (op[1] & 0x07) == 1 && StoresOnly0F(op[4], kMandatory[op[2] & 3]);
    default:
      return false;
  }
}

// The string instructions that read memory at [RSI] as well as at [RDI]: MOVS (which writes
// there) and CMPS (which reads there too). One fault opens the pages for both accesses.
enum class StringReads { kNone, kSource, kBoth };

StringReads ReadsOfString(const std::uint8_t* code) {
  const Prefixes prefixes = ReadPrefixes(code);
  if (!prefixes.known) {
    return StringReads::kNone;
  }
  switch (code[prefixes.opcode]) {
    case 0xA4:
    case 0xA5:
      return StringReads::kSource;
    case 0xA6:
    case 0xA7:
      return StringReads::kBoth;
    default:
      return StringReads::kNone;
  }
}

// Marks the rows of each table whose value or saved value [address, address + width) overlaps:
// the words a case's set makes differ from the baseline's.
void Mark(std::uintptr_t address, std::size_t width) {
  constexpr std::size_t kWordsBegin = offsetof(CParam, value);
  constexpr std::size_t kWordsEnd = offsetof(CParam, savedValue) + sizeof(CParam::savedValue);
  static_assert(kWordsEnd - kWordsBegin == 2 * sizeof(std::uint32_t));
  for (const Table& table : gWatch.tables) {
    const std::uintptr_t end = table.begin + table.rows * sizeof(CParam);
    if (address + width <= table.begin || address >= end) {
      continue;
    }
    const std::size_t first = address <= table.begin ? 0 : (address - table.begin) / sizeof(CParam);
    const std::size_t last =
        std::min(table.rows - 1, (address + width - 1 - table.begin) / sizeof(CParam));
    for (std::size_t row = first; row <= last; ++row) {
      const std::uintptr_t words = table.begin + row * sizeof(CParam) + kWordsBegin;
      if (address < words + (kWordsEnd - kWordsBegin) && address + width > words) {
        table.touched[row] = true;
      }
    }
  }
}

bool Close() {
  return mprotect(reinterpret_cast<void*>(gWatch.pagesBegin), gWatch.pagesSize, PROT_NONE) == 0;
}
bool Open() {
  return mprotect(reinterpret_cast<void*>(gWatch.pagesBegin), gWatch.pagesSize,
                  PROT_READ | PROT_WRITE) == 0;
}

// A fault on the watched pages marks the rows, opens the pages and steps the one instruction;
// any other fault goes back to the handler before ours, which reports it when it happens again.
void OnFault(int, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (address < gWatch.pagesBegin || address >= gWatch.pagesBegin + gWatch.pagesSize || !Open()) {
    sigaction(SIGSEGV, &gWatch.previousSegv, nullptr);
    return;
  }
  auto* machine = static_cast<ucontext_t*>(context);
  const auto* code = reinterpret_cast<const std::uint8_t*>(machine->uc_mcontext.gregs[REG_RIP]);
  const bool write = (machine->uc_mcontext.gregs[REG_ERR] & kWriteFault) != 0;
  const StringReads strings = ReadsOfString(code);
  if (strings != StringReads::kNone) {
    Mark(static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RSI]), kWidestAccess);
    if (strings == StringReads::kBoth) {
      Mark(static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RDI]), kWidestAccess);
    }
  } else if (!write || !WritesOnly(code)) {
    Mark(address, AccessWidth(code));
  }
  gWatch.stepping = true;
  machine->uc_mcontext.gregs[REG_EFL] |= kTrapFlag;
}

// After the stepped instruction: the pages close again.
void OnTrap(int, siginfo_t*, void* context) {
  if (!gWatch.stepping) {
    sigaction(SIGTRAP, &gWatch.previousTrap, nullptr);
    return;
  }
  gWatch.stepping = false;
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~kTrapFlag;
  if (!Close()) {
    _exit(5);
  }
}

// In the probe's child: the handlers in place and the pages closed; then one read of a row of
// each table must have been seen, or the watch does not work. Empty when it works, else why not.
std::string StartWatching() {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  gWatch.tables[0] = {reinterpret_cast<std::uintptr_t>(GameParamTable.data()), GAME_PARAM_COUNT,
                      gWatch.rows.game.data()};
  gWatch.tables[1] = {reinterpret_cast<std::uintptr_t>(ArenaParamTable.data()), ARENA_PARAM_COUNT,
                      gWatch.rows.arena.data()};
  std::uintptr_t begin = UINTPTR_MAX;
  std::uintptr_t end = 0;
  for (const Table& table : gWatch.tables) {
    begin = std::min(begin, table.begin);
    end = std::max(end, table.begin + table.rows * sizeof(CParam));
  }
  gWatch.pagesBegin = begin / page * page;
  gWatch.pagesSize = (end + page - 1) / page * page - gWatch.pagesBegin;
  const auto state = reinterpret_cast<std::uintptr_t>(&gWatch);
  if (state + sizeof gWatch > gWatch.pagesBegin && state < gWatch.pagesBegin + gWatch.pagesSize) {
    return "the probe's own state lies on the tables' pages";
  }
  struct sigaction fault {};
  fault.sa_sigaction = OnFault;
  fault.sa_flags = SA_SIGINFO;
  sigemptyset(&fault.sa_mask);
  struct sigaction trap = fault;
  trap.sa_sigaction = OnTrap;
  if (sigaction(SIGSEGV, &fault, &gWatch.previousSegv) != 0 ||
      sigaction(SIGTRAP, &trap, &gWatch.previousTrap) != 0) {
    return "no signal handler";
  }
  if (!Close()) {
    return "mprotect failed";
  }
  const volatile CParam& game = GameParamTable[1];
  const volatile CParam& arena = ArenaParamTable[1];
  static_cast<void>(game.value + arena.value);
  // The handler's marks are seen only after the reads.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (!gWatch.rows.game[1] || !gWatch.rows.arena[1]) {
    return "a read of the tables was not seen";
  }
  gWatch.rows = {};
  return "";
}

bool WriteAll(int descriptor, const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t wrote = write(descriptor, at, size);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return false;
    }
    at += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

Probed Probe(const std::function<void(const std::function<void()>& end)>& play) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return {std::nullopt, "no pipe"};
  }
  const pid_t child = sweep_runner::ForkGuarded();
  if (child == 0) {
    close(pipeEnds[0]);
    // The game's own output is not the probe's: only a failure's reason reaches the pipe.
    if (std::FILE* quiet = std::fopen("/dev/null", "w")) {
      dup2(fileno(quiet), STDOUT_FILENO);
      dup2(fileno(quiet), STDERR_FILENO);
    }
    const std::string failure = StartWatching();
    if (!failure.empty()) {
      WriteAll(pipeEnds[1], failure.data(), failure.size());
      _exit(4);
    }
    play([descriptor = pipeEnds[1]] {
      if (!Open()) {
        _exit(5);
      }
      std::atomic_signal_fence(std::memory_order_seq_cst);
      const RowsRead rows = gWatch.rows;
      _exit(WriteAll(descriptor, &rows, sizeof rows) ? 0 : 6);
    });
    _exit(7);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return {std::nullopt, "no fork", child};
  }
  const std::string bytes = sweep_runner::ReadAll(pipeEnds[0]);
  close(pipeEnds[0]);
  const std::optional<int> waited = sweep_runner::WaitForCase(child);
  if (!waited) {
    return {std::nullopt, "its child was not waited for", child};
  }
  const int status = *waited;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {std::nullopt, sweep_runner::HowItEnded(status) + (bytes.empty() ? "" : ": " + bytes),
            child};
  }
  if (bytes.size() != sizeof(RowsRead)) {
    return {std::nullopt, "its report was short", child};
  }
  RowsRead rows;
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(&rows));
  return {rows, "", child};
}

}  // namespace row_probe
