// The input of the whole-game fuzz targets (fuzz/game_frames_fuzz.cpp), in which mkdata writes
// their seeds from the test server's scripts: records one after another, each a tag byte whose
// value modulo kGameInputTagCount picks the record's kind, then that kind's fields.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/messages.h"

namespace mkdata {

enum GameInputTag : std::uint8_t {
  // A message from the server on the stream: a type byte (modulo the count of kGameInputTypes,
  // its index), an address byte (below) and a payload: a u16 length modulo
  // kGameInputLongestPayload + 1, then that many bytes.
  kGameInputMessage = 0,
  // One frame of the game: a byte, the frame's milliseconds being 1 + 4 x it.
  kGameInputFrame = 1,
  // An input event of the player's: kind byte (modulo 7), value u32, mouse code byte, x and y u16.
  kGameInputPlayer = 2,
  // One long frame of the game: a byte, the frame's milliseconds being kGameInputLongFrameStep x
  // (1 + it). The game's motion integrates at most 500 ms a step, so a frame of seconds is one
  // that a slow machine may give; a flare's burn, a respawn or a missile's flight fits in a few.
  kGameInputLongFrame = 3,
  // A datagram from the server's host: the datagram header's sequence (u32), then the message's
  // fields as kGameInputMessage has them; the header's length is the payload's.
  kGameInputDatagram = 4,
  kGameInputTagCount = 5,
};

// A message's address byte: 0 the game session, 1 to 8 the tanks KIND_TANK + 0 to 7, 9 the
// network client, kGameInputRawAddress a u32 address that follows; any other value names an
// arena object with a mailbox (missiles, mines, flags, towers, recons and recon guns in that
// order, the value less kGameInputFirstObject modulo their count), or the session when there is
// none.
inline constexpr std::uint8_t kGameInputSession = 0;
inline constexpr std::uint8_t kGameInputFirstTank = 1;
inline constexpr std::uint8_t kGameInputTankCount = 8;
inline constexpr std::uint8_t kGameInputNetwork = 9;
inline constexpr std::uint8_t kGameInputFirstObject = 10;
inline constexpr std::uint8_t kGameInputRawAddress = 0xFF;

inline constexpr std::uint32_t kGameInputLongestPayload = 1024;

// The frames of an input, short and long: later frame records are passed over, for a sanitized
// frame of the whole game takes some 15 ms.
inline constexpr std::uint32_t kGameInputMostFrames = 32;
inline constexpr std::uint32_t kGameInputLongFrameStep = 50;

// The milliseconds of a frame record (kGameInputFrame or kGameInputLongFrame) with this byte.
constexpr std::uint32_t GameInputFrameMs(std::uint8_t tag, std::uint8_t step) {
  return tag == kGameInputLongFrame ? kGameInputLongFrameStep * (1u + step) : 1u + 4u * step;
}

// Every type of the catalogue that the server may send, in the catalogue's order.
inline constexpr auto kGameInputTypes = [] {
  constexpr std::size_t count = std::ranges::count_if(
      kMessageCatalogue,
      [](const MessageInfo& info) { return (info.directions & kMessageIn) != 0; });
  std::array<std::uint32_t, count> types{};
  std::size_t next = 0;
  for (const MessageInfo& info : kMessageCatalogue) {
    if ((info.directions & kMessageIn) != 0) {
      types[next++] = info.type;
    }
  }
  return types;
}();

// The index of a type in kGameInputTypes; the count for a type the server never sends.
constexpr std::size_t GameInputTypeIndex(std::uint32_t type) {
  return static_cast<std::size_t>(std::ranges::find(kGameInputTypes, type) -
                                  kGameInputTypes.begin());
}

}  // namespace mkdata
