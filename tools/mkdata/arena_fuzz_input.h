// The input of the arena-message fuzz target (fuzz/arena_messages_fuzz.cpp), in which mkdata
// writes its seeds: records one after another, each a tag byte whose value modulo
// kArenaInputTagCount picks the record's kind, then that kind's fields. A payload field is a
// length byte (taken modulo the kind's longest payload plus one) and that many bytes; an address
// field is a pick byte, and for some picks a u32 address.
#pragma once

#include <cstdint>
#include <iterator>

#include "common/messages.h"

namespace mkdata {

enum ArenaInputTag : std::uint8_t {
  kArenaInputMissileRecord = 0,  // a payload of at most 47 bytes: a missile's creation
  kArenaInputMineRecord = 1,     // a payload of at most 47 bytes: a mine's creation
  kArenaInputMissileState = 2,   // an address, a payload of at most 47 bytes
  kArenaInputMineDetonate = 3,   // an address, a payload of at most 47 bytes
  kArenaInputMineRemove = 4,     // an address
  kArenaInputFrame = 5,          // u16: the frame's milliseconds less 1; every kind updates
  kArenaInputMineTouch = 6,      // i32: the team of the own tank touching the first mine
  kArenaInputMissileReport = 7,  // u8: even steers the last missile when it can be steered
  kArenaInputTankMessage = 8,    // an op, a tank and a payload of at most 255 bytes
  kArenaInputOwnMissile = 9,     // a payload of at most 47 bytes: the own missile's pose and kind
  kArenaInputTagCount = 10,
};

// A tank message's op byte: modulo the table's size, the message type; bit 7 posts the message
// locally, past the network client's size gate. Its tank byte: the low two bits give the tank id
// KIND_TANK + 0 to 3, which a creation's record is given.
inline constexpr std::uint32_t kArenaInputTankTypes[] = {
    MSG_CREATE_TANK,  MSG_REMOVE_TANK,       MSG_TANK_STATE,      MSG_TANK_FIRE,
    MSG_TANK_CLOAK,   MSG_TANK_CHASSIS,      MSG_TANK_APPEARANCE, MSG_TANK_SCORE,
    MSG_TANK_STEALTH, MSG_TANK_DAMAGE_LEVEL, MSG_TANK_DESTROYED,  MSG_TANK_RESPAWN,
    MSG_FIRE_FLARES,  MSG_FLAG_TAKEN,        MSG_FLAG_DROPPED,    MSG_TANK_HIT,
};
inline constexpr std::uint8_t kArenaInputLocalPost = 0x80;
static_assert(kArenaInputLocalPost % std::size(kArenaInputTankTypes) == 0,
              "the local bit leaves the type alone");

}  // namespace mkdata
