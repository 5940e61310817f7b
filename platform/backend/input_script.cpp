/*
 * Turns an input script's text into steps. The first word of each line chooses the step: "wait",
 * "+N frames" (a delay in frames), "+N" (a delay in milliseconds) or "N" (a time), and the words
 * after it name the event and its arguments. A line that is not understood adds "line N: reason"
 * to the errors instead of a step, and parsing goes on. Finally each run of consecutive timed
 * steps is sorted by time, while delayed steps and waits keep their places.
 */
#include "platform/backend/input_script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

namespace platform {
namespace {

// Words are runs of characters other than space, tab and carriage return, so a line ending in CR
// LF gives no word holding the CR, and a blank line gives no words.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) {
      ++pos;
    }
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') {
      ++pos;
    }
    if (pos > start) {
      words.push_back(line.substr(start, pos - start));
    }
  }
  return words;
}

// A whole word as an unsigned number, decimal or 0x-hex, at most `max`.
std::optional<std::uint32_t> ParseNumber(std::string_view word, std::uint32_t max) {
  int base = 10;
  // The prefix counts only with a digit after it: "0x" alone stays decimal, where "0" is read and
  // the x left over gets it refused.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // Refuses a sign, any trailing character ("12ms"), a value past 32 bits (from_chars reports it
  // out of range) or one over max: with max 255, "0x1F" gives 31 and "300" gives nothing.
  if (error != std::errc() || end != word.data() + word.size() || word.empty() || value > max) {
    return std::nullopt;
  }
  return value;
}

std::optional<MouseButton> ParseButton(std::string_view word) {
  if (word == "left") {
    return MouseButton::kLeft;
  }
  if (word == "right") {
    return MouseButton::kRight;
  }
  if (word == "middle") {
    return MouseButton::kMiddle;
  }
  return std::nullopt;
}

// The joystick numbers the joystick driver supports.
constexpr std::uint32_t kMaxJoystick = 1;
constexpr std::uint32_t kMaxAxisPosition = 65535;
constexpr std::uint32_t kMaxButton = 31;
constexpr std::uint32_t kMaxHatDirection = 35999;
constexpr int kHatCentred = 0xFFFF;

// A joystick line's words after the time and the event's name; false with the reason when they
// are not understood.
bool ParseJoystickEvent(std::string_view what, const std::vector<std::string_view>& words,
                        BackendEvent& event, std::string& reason) {
  // The caller passes at least the time and the event's name, so the arguments are the words after
  // them: "0 joystick_axis 1 x 40000" has three.
  const std::size_t arguments = words.size() - 2;
  const auto stick = arguments >= 1 ? ParseNumber(words[2], kMaxJoystick) : std::nullopt;
  if (!stick) {
    reason = "expected a joystick number 0-1";
    return false;
  }
  event.joystick = static_cast<int>(*stick);
  if (what == "joystick_attach" || what == "joystick_detach") {
    event.kind = what == "joystick_attach" ? BackendEventKind::kJoystickAttach
                                           : BackendEventKind::kJoystickDetach;
    // An attach line without a count of buttons gives the stick 32 buttons.
    event.joystickButton = static_cast<int>(kMaxButton + 1);
    const bool withButtons = what == "joystick_attach" && arguments == 2;
    const auto buttons = withButtons ? ParseNumber(words[3], kMaxButton + 1) : std::nullopt;
    if (withButtons && buttons) {
      event.joystickButton = static_cast<int>(*buttons);
    } else if (arguments != 1) {
      reason = withButtons ? "expected a number of buttons 0-32" : "unexpected arguments";
      return false;
    }
    return true;
  }
  if (what == "joystick_axis") {
    event.kind = BackendEventKind::kJoystickAxis;
    const bool axisNamed = arguments == 3 && (words[3] == "x" || words[3] == "y");
    const auto position = axisNamed ? ParseNumber(words[4], kMaxAxisPosition) : std::nullopt;
    if (!position) {
      reason = "expected x or y and a position 0-65535";
      return false;
    }
    // Reached only with a valid position, which needs words[3] to be x or y, so any word but x is
    // y here.
    event.axis = words[3] == "x" ? JoystickAxis::kX : JoystickAxis::kY;
    event.value = static_cast<int>(*position);
    return true;
  }
  if (what == "joystick_button_down" || what == "joystick_button_up") {
    event.kind = what == "joystick_button_down" ? BackendEventKind::kJoystickButtonDown
                                                : BackendEventKind::kJoystickButtonUp;
    const auto button = arguments == 2 ? ParseNumber(words[3], kMaxButton) : std::nullopt;
    if (!button) {
      reason = "expected a button 0-31";
      return false;
    }
    event.joystickButton = static_cast<int>(*button);
    return true;
  }
  event.kind = BackendEventKind::kJoystickHat;
  if (arguments == 2 && words[3] == "centred") {
    event.value = kHatCentred;
    return true;
  }
  const auto direction = arguments == 2 ? ParseNumber(words[3], kMaxHatDirection) : std::nullopt;
  if (!direction) {
    reason = "expected a direction 0-35999 or centred";
    return false;
  }
  event.value = static_cast<int>(*direction);
  return true;
}

// Coordinates stay within the 16 bits that a mouse message carries.
constexpr std::uint32_t kMaxCoordinate = 0x7FFF;

// The event of one line's words after its time, or the reason it is not understood.
std::optional<BackendEvent> ParseEvent(const std::vector<std::string_view>& words,
                                       std::string& reason) {
  if (words.size() < 2) {
    reason = "missing event";
    return std::nullopt;
  }
  BackendEvent event{};
  const std::string_view what = words[1];
  const std::size_t arguments = words.size() - 2;
  if (what == "key_down" || what == "key_up") {
    event.kind = what == "key_down" ? BackendEventKind::kKeyDown : BackendEventKind::kKeyUp;
    const auto code = arguments == 1 ? ParseNumber(words[2], 255) : std::nullopt;
    if (!code) {
      reason = "expected one scan code 0-255";
      return std::nullopt;
    }
    event.scanCode = static_cast<int>(*code);
    return event;
  }
  if (what == "char") {
    event.kind = BackendEventKind::kCharacter;
    const auto code = arguments == 1 ? ParseNumber(words[2], 255) : std::nullopt;
    // Code 0 is refused, so a character step carries 1-255.
    if (!code || *code == 0) {
      reason = "expected one character code 1-255";
      return std::nullopt;
    }
    event.character = static_cast<int>(*code);
    return event;
  }
  if (what == "mouse_move" || what == "mouse_down" || what == "mouse_up") {
    std::size_t first = 2;
    event.kind = BackendEventKind::kMouseMove;
    if (what != "mouse_move") {
      const auto button = arguments == 3 ? ParseButton(words[2]) : std::nullopt;
      if (!button) {
        reason = "expected left, right or middle and two coordinates";
        return std::nullopt;
      }
      event.kind = what == "mouse_down" ? BackendEventKind::kMouseButtonDown
                                        : BackendEventKind::kMouseButtonUp;
      event.button = *button;
      first = 3;
    }
    // Exactly two coordinates must end the line; for a press or release the argument count of
    // three checked above already ensures it.
    const auto x =
        words.size() == first + 2 ? ParseNumber(words[first], kMaxCoordinate) : std::nullopt;
    // y is parsed only when x was, so checking y alone catches either failing: "mouse_move 10
    // 40000" fails on y, "mouse_move -1 5" on x.
    const auto y = x ? ParseNumber(words[first + 1], kMaxCoordinate) : std::nullopt;
    if (!y) {
      reason = "expected two coordinates 0-32767";
      return std::nullopt;
    }
    event.x = static_cast<int>(*x);
    event.y = static_cast<int>(*y);
    return event;
  }
  if (what == "focus_lost" || what == "focus_gained" || what == "close") {
    if (arguments != 0) {
      reason = "unexpected arguments";
      return std::nullopt;
    }
    event.kind = what == "focus_lost"     ? BackendEventKind::kFocusLost
                 : what == "focus_gained" ? BackendEventKind::kFocusGained
                                          : BackendEventKind::kClose;
    return event;
  }
  if (what == "joystick_attach" || what == "joystick_detach" || what == "joystick_axis" ||
      what == "joystick_button_down" || what == "joystick_button_up" || what == "joystick_hat") {
    return ParseJoystickEvent(what, words, event, reason) ? std::optional(event) : std::nullopt;
  }
  reason = "unknown event";
  return std::nullopt;
}

// A wait line's words: "wait POINT NAME [COUNT] [within FRAMES frames]".
bool ParseWait(const std::vector<std::string_view>& words, InputStep& step, std::string& reason) {
  static constexpr std::pair<std::string_view, GamePoint> kPoints[] = {
      {"sent", GamePoint::kSent},
      {"received", GamePoint::kReceived},
      {"opened", GamePoint::kOpened},
      {"closed", GamePoint::kClosed}};
  // Fewer than three words ("wait opened") leave no name and are refused like an unknown point.
  const auto point = words.size() >= 3
                         ? std::find_if(std::begin(kPoints), std::end(kPoints),
                                        [&words](const auto& p) { return p.first == words[1]; })
                         : std::end(kPoints);
  if (point == std::end(kPoints)) {
    reason = "expected sent, received, opened or closed and a name";
    return false;
  }
  step.timing = InputStep::Timing::kWait;
  step.point = point->second;
  step.name = words[2];
  std::size_t next = 3;
  // An optional count before "within": "3" needs three notes of the point since the counts were
  // last reset, "+3" three notes after the step before this one was played.
  if (next < words.size() && words[next] != "within") {
    step.countFromStep = words[next].front() == '+';
    const auto count =
        ParseNumber(step.countFromStep ? words[next].substr(1) : words[next], UINT32_MAX);
    if (!count || *count == 0) {
      reason = "expected a count from 1";
      return false;
    }
    step.count = *count;
    ++next;
  }
  if (next == words.size()) {
    return true;
  }
  // The clause must be exactly the last three words: "wait opened lobby within 600 frames" waits
  // at most 600 frames, while "within 600" or a word after "frames" is refused.
  const auto frames =
      words.size() == next + 3 && words[next] == "within" && words[next + 2] == "frames"
          ? ParseNumber(words[next + 1], UINT32_MAX)
          : std::nullopt;
  if (!frames || *frames == 0) {
    reason = "expected within FRAMES frames, FRAMES from 1";
    return false;
  }
  step.limitFrames = *frames;
  return true;
}

// The step of one line's words, or the reason it is not understood.
std::optional<InputStep> ParseStep(const std::vector<std::string_view>& words,
                                   std::string& reason) {
  InputStep step;
  if (words[0] == "wait") {
    return ParseWait(words, step, reason) ? std::optional(step) : std::nullopt;
  }
  // A leading + makes the number a delay from the step before; "+" alone leaves an empty number,
  // refused as a bad delay.
  const bool after = words[0].front() == '+';
  // "+5 frames key_down 30" waits five frames; "5 frames key_down 30" without the + is read as a
  // time whose event is named "frames", an unknown event.
  if (after && words.size() >= 2 && words[1] == "frames") {
    const auto frames = ParseNumber(words[0].substr(1), UINT32_MAX);
    if (!frames || *frames == 0) {
      reason = "expected a count of frames from 1";
      return std::nullopt;
    }
    // The event's words follow the count as they follow a delay.
    std::vector<std::string_view> eventWords = words;
    // Dropping "frames" leaves "+5 key_down 30", whose event ParseEvent reads from words[1] on, as
    // for any timed line; "+5 frames" alone shrinks to one word and gives "missing event".
    eventWords.erase(eventWords.begin() + 1);
    const auto event = ParseEvent(eventWords, reason);
    if (!event) {
      return std::nullopt;
    }
    step.timing = InputStep::Timing::kAfterFrames;
    step.event = *event;
    step.delayFrames = *frames;
    return step;
  }
  // Times and delays are milliseconds up to 2^32-1, decimal or hex: "0x3E8 key_down 1" is at 1000
  // ms.
  const auto time = ParseNumber(after ? words[0].substr(1) : words[0], UINT32_MAX);
  if (!time) {
    reason = after ? "bad delay" : "bad time";
    return std::nullopt;
  }
  const auto event = ParseEvent(words, reason);
  if (!event) {
    return std::nullopt;
  }
  step.timing = after ? InputStep::Timing::kAfter : InputStep::Timing::kAt;
  step.event = *event;
  step.event.time = *time;
  return step;
}

}  // namespace

InputScript ParseInputScript(std::string_view text) {
  InputScript script;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is taken whole, and a final newline ends the loop without
    // counting an extra empty line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    const auto words = SplitWords(line);
    // A comment needs '#' at the start of its first word; a '#' later on a line is just another
    // word, so "0 key_down 30 # esc" is refused for its extra arguments.
    if (words.empty() || words[0].front() == '#') {
      continue;
    }
    std::string reason;
    if (auto step = ParseStep(words, reason)) {
      step->line = lineNumber;
      // The line is kept, blanks trimmed from both ends, with its number, for the backend's
      // reports.
      step->text = std::string(line.substr(0, line.find_last_not_of(" \t\r") + 1));
      step->text.erase(0, step->text.find_first_not_of(" \t"));
      script.steps.push_back(std::move(*step));
    } else {
      script.errors.push_back("line " + std::to_string(lineNumber) + ": " + reason);
    }
  }
  // Each run of timed events in time order.
  const auto timed = [](const InputStep& step) { return step.timing == InputStep::Timing::kAt; };
  // Only consecutive timed steps are sorted together: times 200, 100, a wait, then 50 become 100,
  // 200, the wait, 50, so no timed step moves across a wait or a delayed step.
  for (auto run = script.steps.begin(); run != script.steps.end();) {
    run = std::find_if(run, script.steps.end(), timed);
    const auto end = std::find_if_not(run, script.steps.end(), timed);
    // Stable, so steps with equal times keep the order of their lines.
    std::stable_sort(run, end, [](const InputStep& a, const InputStep& b) {
      return a.event.time < b.event.time;
    });
    run = end;
  }
  return script;
}

}  // namespace platform
