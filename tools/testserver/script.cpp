/*
 * Turns a test script's text into a Script: the login and match settings plus timed steps for the
 * server to carry out. ParseScript cuts the text into lines, Tokenize splits each, and the first
 * token picks the line's kind: login, match, or an at line, which is offered to ParseMatchLine,
 * then ParseTankLine, then the general ParseStep. The tank and match parsers expand one line into
 * many steps whose times are offsets from the line's time and which share its after and unless
 * conditions. Every helper reports a LineError, which ParseScript turns into a ScriptError with
 * the line's number at the first failure.
 */
#include "tools/testserver/script.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "base/byte_writer.h"
#include "common/messages.h"
#include "tools/testserver/catalogue_names.h"
#include "tools/testserver/match_lines.h"
#include "tools/testserver/tank_lines.h"

namespace testserver {
namespace {

// Larger payloads fit neither the client's buffers nor a datagram; a script has no use for them.
constexpr std::uint32_t kMaxPieceSize = 65536;

// quoted tells text written in double quotes from a bare word: a quoted at or raw is never taken
// as a keyword, and quoted text becomes a NUL-terminated string in a payload.
struct Token {
  std::string text;
  bool quoted = false;
};

// A failure while reading one line; the line number is added by the caller.
struct LineError {
  std::string message;
};

// Each parser returns either its value or its error; callers test with get_if<LineError> before
// taking the value.
template <typename T>
using LineResult = std::variant<T, LineError>;

LineError Fail(std::string message) { return LineError{std::move(message)}; }

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// Blanks, tabs and carriage returns separate tokens, so CRLF lines read as LF ones, and a #
// outside quotes ends the line; a blank or comment line gives no tokens, which ParseScript skips.
LineResult<std::vector<Token>> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const char c = line[pos];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // A double quote also ends a bare token, so ab"cd" gives two tokens; inside quotes # and
      // blanks are kept, and "" gives an empty quoted token.
      Token token{"", true};
      ++pos;
      for (;;) {
        if (pos >= line.size()) {
          return Fail("unterminated text");
        }
        char t = line[pos++];
        if (t == '"') {
          break;
        }
        if (t == '\\') {
          if (pos >= line.size()) {
            return Fail("unterminated text");
          }
          const char escaped = line[pos++];
          switch (escaped) {
            case '"':
              t = '"';
              break;
            case '\\':
              t = '\\';
              break;
            case 'n':
              t = '\n';
              break;
            case 't':
              t = '\t';
              break;
            default:
              return Fail("unknown escape \\" + std::string(1, escaped) + " in text");
          }
        }
        token.text.push_back(t);
      }
      tokens.push_back(std::move(token));
    } else {
      const std::size_t end = line.find_first_of(" \t\r#\"", pos);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      tokens.push_back(Token{std::string(line.substr(pos, stop - pos)), false});
      pos = stop;
    }
  }
  return tokens;
}

// Decimal, or hex after "0x".
std::optional<std::uint32_t> ParseUnsigned(std::string_view text) {
  int base = 10;
  // The prefix picks base 16; from_chars takes no sign, so "-1" fails, as do values past 32 bits
  // and trailing text. "0x1F" gives 31 and "0x" alone gives nothing.
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Hex with or without "0x".
std::optional<std::uint32_t> ParseHex(std::string_view text) {
  // Unlike ParseUnsigned, plain digits are hex here: "10" gives 16.
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// A u32 word: unsigned as above, or a negative decimal stored in two's complement.
std::optional<std::uint32_t> ParseWord(std::string_view text) {
  // Negatives go through int32: "-1" gives 0xFFFFFFFF, while "-2147483649" lies out of range and
  // fails.
  if (!text.starts_with('-')) {
    return ParseUnsigned(text);
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// from_chars takes no leading + and no hex prefix; callers that need a positive value test with
// !(v > 0), which also refuses NaN.
std::optional<float> ParseFloat(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

LineResult<std::uint32_t> ParseAddress(std::string_view text) {
  // KIND_TANK+1A ORs the kind with instance 0x1A, and a bare kind name gives the kind itself; the
  // instance is hex, at most FFFF, so it stays in the low 16 bits.
  if (text.starts_with("KIND_")) {
    const std::size_t plus = text.find('+');
    const std::optional<std::uint32_t> kind = FindKind(text.substr(0, plus));
    if (!kind) {
      return Fail("unknown object kind " + Quote(text.substr(0, plus)));
    }
    if (plus == std::string_view::npos) {
      return *kind;
    }
    const std::optional<std::uint32_t> instance = ParseHex(text.substr(plus + 1));
    if (!instance || *instance > 0xFFFF) {
      return Fail("bad instance in address " + Quote(text) + " (hex, at most FFFF)");
    }
    return *kind | *instance;
  }
  // Any text not starting with KIND_ is read as hex, with or without 0x.
  if (const std::optional<std::uint32_t> address = ParseHex(text)) {
    return *address;
  }
  return Fail("bad address " + Quote(text) + " (hex or KIND_ name)");
}

LineResult<std::uint32_t> ParseType(std::string_view text) {
  // Catalogue names come first; an unknown MSG_ name fails instead of falling through, and any
  // other text is read as hex, so "ABC" gives 0xABC.
  if (const std::optional<std::uint32_t> type = FindMessageType(text)) {
    return *type;
  }
  if (text.starts_with("MSG_")) {
    return Fail("unknown message type " + Quote(text));
  }
  if (const std::optional<std::uint32_t> type = ParseHex(text)) {
    return *type;
  }
  return Fail("bad message type " + Quote(text) + " (hex or catalogue name)");
}

LineResult<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  // Two digits make a byte: "0a1B" gives {0x0A, 0x1B}, and an empty text gives no bytes.
  if (text.size() % 2 != 0) {
    return Fail("odd number of hex digits in " + Quote(text));
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::uint8_t byte = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
    if (error != std::errc() || end != text.data() + i + 2) {
      return Fail("bad hex digits in " + Quote(text));
    }
    bytes.push_back(byte);
  }
  return bytes;
}

LineResult<PayloadPiece> ParseSizedValue(std::string_view prefix, std::string_view value,
                                         std::string_view token) {
  // u8 and u16 values go through ParseWord, so negatives arrive in two's complement: -1 is
  // 0xFFFFFFFF, above 0xFF and so refused for u8.
  const std::optional<std::uint32_t> number = ParseWord(value);
  arena::ByteWriter bytes;
  if (prefix == "u8") {
    if (!number || *number > 0xFF) {
      return Fail("bad byte value " + Quote(token));
    }
    bytes.U8(static_cast<std::uint8_t>(*number));
  } else if (prefix == "u16" || prefix == "be16") {
    // 16-bit values take 0 to 0xFFFF or -32768 to -1, whose low half is kept, so -1 writes 0xFFFF;
    // u16 writes with U16 and be16 with U16BigEndian.
    if (!number || (*number > 0xFFFF && *number < 0xFFFF8000)) {
      return Fail("bad 16-bit value " + Quote(token));
    }
    const auto half = static_cast<std::uint16_t>(*number);
    if (prefix == "u16") {
      bytes.U16(half);
    } else {
      bytes.U16BigEndian(half);
    }
  } else {
    // Only zeros reaches here, as ParsePayloadPiece passes no other prefix; the count is unsigned,
    // up to 65536 zero bytes.
    const std::optional<std::uint32_t> count = ParseUnsigned(value);
    if (!count || *count > kMaxPieceSize) {
      return Fail("bad zero count " + Quote(token));
    }
    bytes.Zeros(*count);
  }
  return MakeBytesPiece(bytes.Take());
}

LineResult<PayloadPiece> ParseParamsPiece(std::string_view token) {
  // A bare params stands for every parameter word from the first.
  if (token == "params") {
    return MakeParamWordsPiece(0, kParameterWordCount);
  }
  // Skips "params:"; the rest is FIRST:COUNT, and both parts are required.
  const std::string_view range = token.substr(7);
  const std::size_t colon = range.find(':');
  const std::optional<std::uint32_t> first = ParseUnsigned(range.substr(0, colon));
  const std::optional<std::uint32_t> count =
      colon == std::string_view::npos ? std::nullopt : ParseUnsigned(range.substr(colon + 1));
  // first is checked before the subtraction, so kParameterWordCount - first cannot wrap; the range
  // may end exactly at the last word, and a count of 0 passes.
  if (!first || !count || *first > kParameterWordCount || *count > kParameterWordCount - *first) {
    return Fail("bad parameter range " + Quote(token) + " (params:FIRST:COUNT within " +
                std::to_string(kParameterWordCount) + " words)");
  }
  return MakeParamWordsPiece(*first, *count);
}

LineResult<PayloadPiece> ParsePayloadPiece(const Token& token) {
  // Quoted text becomes its bytes and a terminating NUL: "ab" gives 3 bytes.
  if (token.quoted) {
    std::vector<std::uint8_t> bytes(token.text.begin(), token.text.end());
    bytes.push_back(0);
    return MakeBytesPiece(std::move(bytes));
  }
  const std::string_view text = token.text;
  if (text == "udp_port") {
    return MakeUdpPortPiece();
  }
  if (text == "params" || text.starts_with("params:")) {
    return ParseParamsPiece(text);
  }
  if (text == "global") {
    return MakeGlobalParamsPiece(std::nullopt);
  }
  if (text.starts_with("global:")) {
    const std::optional<std::uint32_t> size = ParseUnsigned(text.substr(7));
    if (!size || *size > kMaxPieceSize) {
      return Fail("bad record size " + Quote(text));
    }
    return MakeGlobalParamsPiece(*size);
  }
  if (text.starts_with("bytes:")) {
    LineResult<std::vector<std::uint8_t>> bytes = ParseHexBytes(text.substr(6));
    if (auto* error = std::get_if<LineError>(&bytes)) {
      return *error;
    }
    return MakeBytesPiece(std::move(std::get<std::vector<std::uint8_t>>(bytes)));
  }
  // Any other item with a colon must carry one of the sized prefixes; an unknown one fails here
  // instead of being read as a number.
  if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    const std::string_view prefix = text.substr(0, colon);
    if (prefix == "u8" || prefix == "u16" || prefix == "be16" || prefix == "zeros") {
      return ParseSizedValue(prefix, text.substr(colon + 1), text);
    }
    return Fail("unknown payload item " + Quote(text));
  }
  arena::ByteWriter bytes;
  // A dot makes a 4-byte float, so 1.0 and 1 both take 4 bytes but differ in their bits; without
  // one the item is a 32-bit word, negatives in two's complement.
  if (text.find('.') != std::string_view::npos) {
    const std::optional<float> value = ParseFloat(text);
    if (!value) {
      return Fail("bad float " + Quote(text));
    }
    bytes.F32(*value);
    return MakeBytesPiece(bytes.Take());
  }
  const std::optional<std::uint32_t> word = ParseWord(text);
  if (!word) {
    return Fail("bad payload item " + Quote(text));
  }
  bytes.U32(*word);
  return MakeBytesPiece(bytes.Take());
}

// Options come between the transport and the address: raw, len=N, seq=N, split=N, from=other,
// from=foreign.
std::optional<LineError> ParseOption(std::string_view text, Action& action) {
  // Each option fits its transport: from= and seq= only udp, split= only tcp, while raw and len=
  // fit both.
  const bool tcp = action.kind == Action::Kind::kTcp;
  if (text == "raw") {
    action.raw = true;
    return std::nullopt;
  }
  if (text == "from=other") {
    if (tcp) {
      return Fail("from=other applies to udp only");
    }
    action.fromOther = true;
    return std::nullopt;
  }
  if (text == "from=foreign") {
    if (tcp) {
      return Fail("from=foreign applies to udp only");
    }
    action.fromForeign = true;
    return std::nullopt;
  }
  // Callers pass only raw or texts holding an =, so equals is found; a name outside len, seq and
  // split, or one on the wrong transport, fails after its value is read.
  const std::size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const std::optional<std::uint32_t> value = ParseUnsigned(text.substr(equals + 1));
  if (!value) {
    return Fail("bad value in option " + Quote(text));
  }
  if (name == "len") {
    action.length = *value;
  } else if (name == "seq" && !tcp) {
    action.sequence = *value;
  } else if (name == "split" && tcp) {
    // No split is written by leaving the option out: a piece holds at least one byte.
    if (*value == 0) {
      return Fail("option " + Quote(text) + ": a piece holds at least 1 byte");
    }
    action.split = *value;
  } else {
    return Fail("option " + Quote(text) + " does not apply to " + (tcp ? "tcp" : "udp"));
  }
  return std::nullopt;
}

LineResult<Action> ParseMessageAction(Action::Kind kind, std::span<const Token> tokens) {
  Action action;
  action.kind = kind;
  std::size_t pos = 0;
  // Leading bare tokens that are raw or hold an = are options; the first other token ends them, so
  // an = later on is read as a payload item.
  while (pos < tokens.size() && !tokens[pos].quoted &&
         (tokens[pos].text == "raw" || tokens[pos].text.find('=') != std::string::npos)) {
    if (std::optional<LineError> error = ParseOption(tokens[pos].text, action)) {
      return *error;
    }
    ++pos;
  }
  if (action.raw) {
    // A raw message is all payload, with neither address nor type, so options that fill the header
    // are refused.
    if (action.length || action.sequence) {
      return Fail("len= and seq= need a header, which raw leaves out");
    }
  } else {
    // pos never passes tokens.size(), so the subtraction cannot wrap.
    if (tokens.size() - pos < 2) {
      return Fail("expected an address and a message type");
    }
    LineResult<std::uint32_t> address = ParseAddress(tokens[pos].text);
    if (auto* error = std::get_if<LineError>(&address)) {
      return *error;
    }
    LineResult<std::uint32_t> type = ParseType(tokens[pos + 1].text);
    if (auto* error = std::get_if<LineError>(&type)) {
      return *error;
    }
    action.address = std::get<std::uint32_t>(address);
    action.type = std::get<std::uint32_t>(type);
    pos += 2;
  }
  // Every remaining token becomes a payload piece, kept in order.
  for (; pos < tokens.size(); ++pos) {
    LineResult<PayloadPiece> piece = ParsePayloadPiece(tokens[pos]);
    if (auto* error = std::get_if<LineError>(&piece)) {
      return *error;
    }
    action.payload.push_back(std::move(std::get<PayloadPiece>(piece)));
  }
  return action;
}

LineResult<Action> ParseAction(std::span<const Token> tokens) {
  // tokens start at the action, after the timing.
  if (tokens.empty()) {
    return Fail("expected an action (tcp, udp, close, answer_alive, stop)");
  }
  const std::string& verb = tokens[0].text;
  const std::span<const Token> rest = tokens.subspan(1);
  if (verb == "tcp") {
    return ParseMessageAction(Action::Kind::kTcp, rest);
  }
  if (verb == "udp") {
    return ParseMessageAction(Action::Kind::kUdp, rest);
  }
  if (verb == "close") {
    if (!rest.empty()) {
      return Fail("close takes nothing more");
    }
    return MakeCloseConnection();
  }
  if (verb == "answer_alive") {
    if (rest.size() != 1 || (rest[0].text != "on" && rest[0].text != "off")) {
      return Fail("answer_alive takes on or off");
    }
    return MakeAnswerAlive(rest[0].text == "on");
  }
  if (verb == "stop") {
    if (!rest.empty()) {
      return Fail("stop takes nothing more");
    }
    return MakeStopServer();
  }
  return Fail("unknown action " + Quote(verb));
}

// "at <ms> [after <type>[:<n>]] [unless <type>]": the step's timing, and the position of the
// action's first token.
LineResult<std::size_t> ParseTiming(std::span<const Token> tokens, ScriptStep& step) {
  // tokens[0] is the at itself; the time must be a bare unsigned number of milliseconds.
  if (tokens.size() < 2) {
    return Fail("expected a time after 'at'");
  }
  const std::optional<std::uint32_t> at = ParseUnsigned(tokens[1].text);
  if (!at || tokens[1].quoted) {
    return Fail("bad time " + Quote(tokens[1].text) + " (milliseconds)");
  }
  step.atMs = *at;
  std::size_t pos = 2;
  // after must come before unless: a line with unless first leaves a later after to the action,
  // which then fails as an unknown action.
  for (const std::string_view word : {"after", "unless"}) {
    if (pos == tokens.size() || tokens[pos].text != word) {
      continue;
    }
    if (pos + 1 >= tokens.size()) {
      return Fail("expected a message type after " + Quote(word));
    }
    std::string_view text = tokens[pos + 1].text;
    // Only after takes :N, so after MSG_X:3 sets afterCount to 3; with unless the colon stays in
    // the name and ParseType refuses it.
    const std::size_t colon = word == "after" ? text.find(':') : std::string_view::npos;
    if (colon != std::string_view::npos) {
      const std::optional<std::uint32_t> count = ParseUnsigned(text.substr(colon + 1));
      if (!count || *count == 0) {
        return Fail("bad arrival " + Quote(text) + " (a message type, then :N from 1)");
      }
      step.afterCount = *count;
      text = text.substr(0, colon);
    }
    LineResult<std::uint32_t> type = ParseType(text);
    if (auto* error = std::get_if<LineError>(&type)) {
      return *error;
    }
    (word == "after" ? step.afterType : step.unlessType) = std::get<std::uint32_t>(type);
    pos += 2;
  }
  // The returned position is the action's first token, or tokens.size() when none follows.
  return pos;
}

LineResult<ScriptStep> ParseStep(std::span<const Token> tokens) {
  ScriptStep step;
  LineResult<std::size_t> timing = ParseTiming(tokens, step);
  if (auto* error = std::get_if<LineError>(&timing)) {
    return *error;
  }
  const std::size_t pos = std::get<std::size_t>(timing);
  LineResult<Action> action = ParseAction(tokens.subspan(pos));
  if (auto* error = std::get_if<LineError>(&action)) {
    return *error;
  }
  step.action = std::move(std::get<Action>(action));
  return step;
}

// The most messages one drive or firing line makes: each is kept until it is sent, so a tiny
// speed or a huge rate would otherwise take the machine's memory.
constexpr double kMostStepsOfALine = 100000.0;

// A line whose last message, `seconds` after the line's time `startMs`, comes later than the
// script's 32-bit milliseconds reach, or that would make more than kMostStepsOfALine messages
// (`count`, one more for the path's end), is refused.
std::optional<LineError> CheckLineSteps(const std::string& verb, const char* what,
                                        std::uint32_t startMs, double seconds, double count) {
  // Written as !(x <= limit) so a NaN or infinite duration is refused too; a line at 1000 ms
  // lasting 2.25 s ends at 3250 ms.
  if (!(startMs + seconds * 1000.0 <= UINT32_MAX)) {
    return Fail(verb + " takes longer than the script's times reach (49 days)");
  }
  // count is one less than the messages, the extra one being the path's end: 8 intervals make 9
  // messages.
  if (!(count + 1.0 <= kMostStepsOfALine)) {
    // Written as a whole number however large: the count may lie past any integer type.
    char messages[64];
    std::snprintf(messages, sizeof messages, "%.0f", count + 1.0);
    return Fail(verb + " would send " + messages + " " + what + ", more than " +
                std::to_string(static_cast<std::uint64_t>(kMostStepsOfALine)) +
                " (a slower rate or a faster speed)");
  }
  return std::nullopt;
}

// The line's error when one of its values, at tokens[first] on, lies outside what the wire's
// 1/32 units hold.
std::optional<LineError> CheckWireValues(const std::string& verb, std::span<const Token> tokens,
                                         std::size_t first, const std::vector<float>& values) {
  // values[i] came from tokens[first + i], so the error quotes the text as written.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!FitsWire(values[i])) {
      return Fail(verb + " value " + Quote(tokens[first + i].text) +
                  " lies outside the wire's 1/32 units (-1024 to 1023.96875)");
    }
  }
  return std::nullopt;
}

// The tank lines: tank_create and player_tank_create <instance> <chassis> <team> "<name>" <x>
// <y> <z> <heading>;
// tank_drive <instance> <states a second> <speed> <x y z>...; tank_fire <instance> <shot word>
// <x> <y> <z> <heading> <pitch>; tank_remove <instance>. Nothing when the verb is another.
std::optional<LineResult<std::vector<ScriptStep>>> ParseTankLine(std::span<const Token> tokens) {
  ScriptStep step;
  LineResult<std::size_t> timing = ParseTiming(tokens, step);
  // A bad timing or a missing verb is left to ParseStep, which reports it; returning nothing also
  // passes on lines with other verbs.
  if (std::holds_alternative<LineError>(timing) || std::get<std::size_t>(timing) >= tokens.size()) {
    return std::nullopt;
  }
  const std::span<const Token> rest = tokens.subspan(std::get<std::size_t>(timing));
  const std::string& verb = rest[0].text;
  if (verb != "tank_create" && verb != "player_tank_create" && verb != "tank_drive" &&
      verb != "tank_fire" && verb != "tank_remove") {
    return std::nullopt;
  }
  if (rest.size() < 2) {
    return Fail(verb + " needs the tank's instance");
  }
  const std::optional<std::uint32_t> instance = ParseHex(rest[1].text);
  if (!instance || *instance > 0xFFFF) {
    return Fail("bad tank instance " + Quote(rest[1].text) + " (hex, at most FFFF)");
  }
  // The tank's id is KIND_TANK with the instance in its low 16 bits, instance 1A giving KIND_TANK
  // | 0x1A.
  const std::uint32_t id = KIND_TANK | *instance;
  // Reads count numbers from rest[first] on, refusing quoted ones; callers check rest's size
  // before calling.
  auto numbers = [&](std::size_t first, std::size_t count) -> std::optional<std::vector<float>> {
    std::vector<float> values;
    for (std::size_t i = first; i < first + count; ++i) {
      const std::optional<float> value = ParseFloat(rest[i].text);
      if (!value || rest[i].quoted) {
        return std::nullopt;
      }
      values.push_back(*value);
    }
    return values;
  };
  std::vector<ScriptStep> steps;
  // Each step copies the line's timing, after and unless included, with its offset added to the
  // line's time.
  auto add = [&](std::uint32_t offset, Action action) {
    ScriptStep added = step;
    added.atMs += offset;
    added.action = std::move(action);
    steps.push_back(std::move(added));
  };
  if (verb == "tank_create" || verb == "player_tank_create") {
    // Exactly nine tokens with the name quoted: verb, instance, chassis, team, name, then x, y, z
    // and heading.
    const std::optional<std::vector<float>> place =
        rest.size() == 9 && rest[4].quoted ? numbers(5, 4) : std::nullopt;
    const std::optional<std::uint32_t> chassis = ParseUnsigned(rest[2].text);
    const std::optional<std::uint32_t> team =
        rest.size() > 3 ? ParseUnsigned(rest[3].text) : std::nullopt;
    if (!place || !chassis || !team) {
      return Fail(verb + " takes <instance> <chassis> <team> \"<name>\" <x> <y> <z> <heading>");
    }
    // All four numbers, heading included, must fit the wire's units.
    if (const std::optional<LineError> error = CheckWireValues(verb, rest, 5, *place)) {
      return *error;
    }
    const auto make = verb == "tank_create" ? MakeTankCreate : MakePlayerTankCreate;
    add(0, make(id, *chassis, *team, rest[4].text, place->data(), (*place)[3]));
  } else if (verb == "tank_drive") {
    // Verb, instance, rate and speed make four tokens and the rest are whole points, at least two,
    // so ten or more with a multiple of three after the first four.
    const std::optional<std::vector<float>> values = rest.size() >= 10 && (rest.size() - 4) % 3 == 0
                                                         ? numbers(2, rest.size() - 2)
                                                         : std::nullopt;
    // Rate and speed must be above zero; the form of the test also refuses NaN.
    if (!values || !((*values)[0] > 0.0f) || !((*values)[1] > 0.0f)) {
      return Fail(
          "tank_drive takes <instance> <states a second> <speed> and two or more points x y z");
    }
    const std::vector<float> path(values->begin() + 2, values->end());
    // The state at the path's end comes up to one state's interval after it.
    const double seconds = PathSeconds(path, (*values)[1]);
    // A path of 10 units at speed 5 lasts 2 s; at 4 states a second that is 8 intervals, so 9
    // states, and the last may come 0.25 s past the path's end, 2.25 s in all.
    if (const std::optional<LineError> error =
            CheckLineSteps("tank_drive", "states", step.atMs, seconds + 1.0 / (*values)[0],
                           seconds * (*values)[0])) {
      return *error;
    }
    // The speed bounds each velocity the states carry.
    if (const std::optional<LineError> error = CheckWireValues(
            "tank_drive", rest, 3, std::vector<float>(values->begin() + 1, values->end()))) {
      return *error;
    }
    // MakeTankDrive's times are offsets, added by add to the line's time.
    for (TankDriveStep& drive : MakeTankDrive(id, path, (*values)[0], (*values)[1])) {
      add(drive.atMs, std::move(drive.action));
    }
  } else if (verb == "tank_fire") {
    // Exactly eight tokens: the shot word as a 32-bit word, then x, y, z, heading and pitch, which
    // get no wire check.
    const std::optional<std::uint32_t> word =
        rest.size() == 8 ? ParseWord(rest[2].text) : std::nullopt;
    const std::optional<std::vector<float>> muzzle = word ? numbers(3, 5) : std::nullopt;
    if (!muzzle) {
      return Fail("tank_fire takes <instance> <shot word> <x> <y> <z> <heading> <pitch>");
    }
    add(0, MakeTankFire(id, muzzle->data(), *word));
  } else {
    if (rest.size() != 2) {
      return Fail("tank_remove takes <instance>");
    }
    add(0, MakeTankRemove(id));
  }
  return steps;
}

// The match lines: tank_fire_along <instance> <shot word> <every ms> <speed> <x y z>...;
// tank_hit <instance> <hitter instance> <damage> <sides> <hit kind>. Nothing when the verb is
// another.
std::optional<LineResult<std::vector<ScriptStep>>> ParseMatchLine(std::span<const Token> tokens) {
  ScriptStep step;
  LineResult<std::size_t> timing = ParseTiming(tokens, step);
  // As in ParseTankLine, a bad timing or another verb falls through to the next parser.
  if (std::holds_alternative<LineError>(timing) || std::get<std::size_t>(timing) >= tokens.size()) {
    return std::nullopt;
  }
  const std::span<const Token> rest = tokens.subspan(std::get<std::size_t>(timing));
  const std::string& verb = rest[0].text;
  if (verb != "tank_fire_along" && verb != "tank_hit") {
    return std::nullopt;
  }
  std::vector<std::uint32_t> words;  // the instance and the word-sized values after it
  // tank_hit reads tokens 1 to 5 as words and tank_fire_along tokens 1 to 3; reading stops at the
  // first that fails or is quoted, and the size checks below catch the shortfall.
  const std::size_t wordCount = verb == "tank_hit" ? 6 : 4;
  for (std::size_t i = 1; i < std::min(rest.size(), wordCount); ++i) {
    // tank_fire_along's <every ms> is a count of milliseconds, never negative.
    const bool every = verb == "tank_fire_along" && i == 3;
    // Instances are hex, and tank_hit's second word is the hitter's instance; damage, sides and
    // kind take negatives in two's complement.
    const std::optional<std::uint32_t> word = i == 1 || (verb == "tank_hit" && i == 2)
                                                  ? ParseHex(rest[i].text)
                                              : every ? ParseUnsigned(rest[i].text)
                                                      : ParseWord(rest[i].text);
    if (!word || rest[i].quoted) {
      break;
    }
    words.push_back(*word);
  }
  std::vector<ScriptStep> steps;
  if (verb == "tank_hit") {
    if (rest.size() != 6 || words.size() != 5 || words[0] > 0xFFFF || words[1] > 0xFFFF) {
      return Fail("tank_hit takes <instance> <hitter instance> <damage> <sides> <hit kind>");
    }
    // Both the hit tank and the hitter get KIND_TANK; damage and kind go back to signed, so -5
    // stays -5.
    step.action = MakeTankHit(KIND_TANK | words[0], static_cast<std::int32_t>(words[2]),
                              KIND_TANK | words[1], words[3], static_cast<std::int32_t>(words[4]));
    steps.push_back(std::move(step));
    return steps;
  }
  std::vector<float> values;
  // From token 4 on come the speed and the path's coordinates; every one must be a bare float.
  for (std::size_t i = 4; i < rest.size(); ++i) {
    const std::optional<float> value = ParseFloat(rest[i].text);
    if (!value || rest[i].quoted) {
      break;
    }
    values.push_back(*value);
  }
  // Needs at least seven values (the speed and two points), every token used, every ms above 0 and
  // a speed above zero, NaN refused.
  if (words.size() != 3 || words[0] > 0xFFFF || words[2] == 0 || values.size() + 4 != rest.size() ||
      values.size() < 7 || (values.size() - 1) % 3 != 0 || !(values[0] > 0.0f)) {
    return Fail(
        "tank_fire_along takes <instance> <shot word> <every ms> <speed> and two or more points "
        "x y z");
  }
  const std::vector<float> path(values.begin() + 1, values.end());
  const double seconds = PathSeconds(path, values[0]);
  // A 2 s path fired every 250 ms gives 8 intervals, so 9 shots at 0 to 2000 ms; unlike tank_drive
  // no interval is added past the end.
  if (const std::optional<LineError> error = CheckLineSteps("tank_fire_along", "shots", step.atMs,
                                                            seconds, seconds * 1000.0 / words[2])) {
    return *error;
  }
  for (TankDriveStep& fire :
       MakeTankFireAlong(KIND_TANK | words[0], words[1], words[2], values[0], path)) {
    ScriptStep added = step;
    added.atMs += fire.atMs;
    added.action = std::move(fire.action);
    steps.push_back(std::move(added));
  }
  return steps;
}

// "match <hit points> <respawn ms>": the server answers the fighting (match_referee.h).
LineResult<MatchRules> ParseMatchRules(std::span<const Token> tokens) {
  const std::optional<std::uint32_t> points =
      tokens.size() == 3 ? ParseUnsigned(tokens[1].text) : std::nullopt;
  const std::optional<std::uint32_t> respawn =
      tokens.size() == 3 ? ParseUnsigned(tokens[2].text) : std::nullopt;
  // Hit points must be 1 to 0x7FFFFFFF to fit the signed field; the respawn delay may be any
  // 32-bit value, 0 included.
  if (!points || !respawn || *points == 0 || *points > 0x7FFFFFFF) {
    return Fail("match takes <hit points> (1 or more) <respawn ms>");
  }
  return MatchRules{static_cast<std::int32_t>(*points), *respawn};
}

}  // namespace

std::string DescribeError(const ScriptError& error) {
  return "line " + std::to_string(error.line) + ": " + error.message;
}

std::variant<Script, ScriptError> ParseScript(std::string_view text) {
  Script script;
  // Every line counts from 1, blank and comment lines included, so the numbers match the text.
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    // A final newline leaves the text empty and ends the loop, so it adds no empty last line.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

    LineResult<std::vector<Token>> tokenized = Tokenize(line);
    if (auto* error = std::get_if<LineError>(&tokenized)) {
      return ScriptError{lineNumber, error->message};
    }
    const auto& tokens = std::get<std::vector<Token>>(tokenized);
    if (tokens.empty()) {
      continue;
    }
    // A later login or match line overrides an earlier one.
    if (tokens[0].text == "login" && !tokens[0].quoted) {
      if (tokens.size() != 2 || (tokens[1].text != "on" && tokens[1].text != "off")) {
        return ScriptError{lineNumber, "login takes on or off"};
      }
      script.standardLogin = tokens[1].text == "on";
      continue;
    }
    if (tokens[0].text == "match" && !tokens[0].quoted) {
      LineResult<MatchRules> rules = ParseMatchRules(tokens);
      if (auto* error = std::get_if<LineError>(&rules)) {
        return ScriptError{lineNumber, error->message};
      }
      script.match = std::get<MatchRules>(rules);
      continue;
    }
    if (tokens[0].text != "at" || tokens[0].quoted) {
      return ScriptError{lineNumber,
                         "expected 'at', 'login' or 'match', found " + Quote(tokens[0].text)};
    }
    // The match parser goes first, then the tank parser; each gives nothing for verbs it does not
    // own, and any at line left over goes to ParseStep.
    if (auto matchSteps = ParseMatchLine(tokens)) {
      if (auto* error = std::get_if<LineError>(&*matchSteps)) {
        return ScriptError{lineNumber, error->message};
      }
      for (ScriptStep& matchStep : std::get<std::vector<ScriptStep>>(*matchSteps)) {
        script.steps.push_back(std::move(matchStep));
      }
      continue;
    }
    if (auto tankSteps = ParseTankLine(tokens)) {
      if (auto* error = std::get_if<LineError>(&*tankSteps)) {
        return ScriptError{lineNumber, error->message};
      }
      for (ScriptStep& tankStep : std::get<std::vector<ScriptStep>>(*tankSteps)) {
        script.steps.push_back(std::move(tankStep));
      }
      continue;
    }
    LineResult<ScriptStep> step = ParseStep(tokens);
    if (auto* error = std::get_if<LineError>(&step)) {
      return ScriptError{lineNumber, error->message};
    }
    // Steps are appended in the order of their lines, with no sorting by time here.
    script.steps.push_back(std::move(std::get<ScriptStep>(step)));
  }
  return script;
}

}  // namespace testserver
