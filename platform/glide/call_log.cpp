/*
 * Keeps the recording of board calls and the one-time notes of unknown codes. Record stores each
 * call's name, first eight arguments and a table of at most four words as the call under way in
 * fixed arrays, and appends a full RecordedCall only while recording is on. NoteUnknownCode reads
 * that call under way, so a board call must pass through Record before Known checks its codes.
 * Names already noted are matched by their text and forgotten by ForgetUnknownCodeNotes.
 */
#include "platform/glide/call_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/glide/board_control.h"

namespace platform::glide {
namespace {

struct CallLog {
  bool on = false;
  std::vector<RecordedCall> calls;
};

CallLog& Log() {
  static CallLog log;
  return log;
}

// The call under way, kept without allocating since every draw passes here. Tables are kept when
// they are a texture's four info codes; the fog table and the palette hold no codes.
struct CallUnderWay {
  // The caller's pointer is kept, not a copy; the calls shown pass string literals, which outlive
  // it.
  const char* name = "";
  std::array<double, 8> args{};
  std::size_t argCount = 0;
  std::array<std::uint32_t, 4> codes{};
  std::size_t codeCount = 0;
};

CallUnderWay& UnderWay() {
  static CallUnderWay call;
  return call;
}

// The calls already said to have passed an unknown code.
std::vector<const char*>& Noted() {
  static std::vector<const char*> names;
  return names;
}

}  // namespace

std::string RecordedCall::Text() const {
  std::string text = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    char number[32];
    const double value = args[i];
    // Integral values below 1e15 in size print as integers, keeping the cast to long long in
    // range: 640.0 gives "640", 0.5 goes through %g as "0.5".
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15) {
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value));
    } else {
      std::snprintf(number, sizeof number, "%g", value);
    }
    text += (i == 0 ? "" : ", ");
    text += number;
  }
  return text + ")";
}

void Record(const char* name, std::initializer_list<double> args,
            std::span<const GrVertex> vertices, std::span<const std::uint32_t> table) {
  CallUnderWay& call = UnderWay();
  call.name = name;
  // Arguments past the eighth are dropped from the call under way but kept in the full record
  // below.
  call.argCount = std::min(args.size(), call.args.size());
  std::copy_n(args.begin(), call.argCount, call.args.begin());
  // A longer table, such as the fog table or the 256-entry palette, gives no codes at all, so only
  // a texture's four info codes ever reach the note.
  call.codeCount = table.size() <= call.codes.size() ? table.size() : 0;
  std::copy_n(table.begin(), call.codeCount, call.codes.begin());
  CallLog& log = Log();
  if (!log.on) {
    return;
  }
  log.calls.push_back(RecordedCall{name, std::vector<double>(args),
                                   std::vector<GrVertex>(vertices.begin(), vertices.end()),
                                   std::vector<std::uint32_t>(table.begin(), table.end())});
}

void NoteUnknownCode() {
  const CallUnderWay& call = UnderWay();
  std::vector<const char*>& noted = Noted();
  // Names are compared by their text, so two pointers to equal names count as one call.
  const bool said = std::any_of(noted.begin(), noted.end(), [&](const char* name) {
    return std::strcmp(name, call.name) == 0;
  });
  if (said) {
    return;
  }
  noted.push_back(call.name);
  // Built only to reuse Text's formatting of the arguments.
  RecordedCall text{call.name, {call.args.begin(), call.args.begin() + call.argCount}, {}, {}};
  std::string codes;
  for (std::size_t i = 0; i < call.codeCount; ++i) {
    codes += (i == 0 ? " with texture codes " : ", ") + std::to_string(call.codes[i]);
  }
  std::fprintf(stderr,
               "software board: %s%s passes a code outside the game's list; ignored (said once "
               "for this call)\n",
               text.Text().c_str(), codes.c_str());
  // Flushed so the note appears at once even when standard error is buffered.
  std::fflush(stderr);
}

void ForgetUnknownCodeNotes() { Noted().clear(); }

void StartRecording() {
  // Starting again discards the calls of any earlier recording.
  Log().calls.clear();
  Log().on = true;
}

void StopRecording() { Log().on = false; }

const std::vector<RecordedCall>& RecordedCalls() { return Log().calls; }

std::vector<std::string> RecordedCallTexts() {
  std::vector<std::string> texts;
  for (const RecordedCall& call : Log().calls) {
    texts.push_back(call.Text());
  }
  return texts;
}

}  // namespace platform::glide
