#include "battle/main/object_kinds.h"

#include "base/byte_reader.h"
#include "battle/arena/object_address.h"
#include "battle/main/game_session.h"

namespace {

// Calls `step` of each row holding a rank, in rank order.
template <int ObjectKindRow::*Rank>
void RunInRankOrder(CGameSession& session, std::span<const ObjectKindRow> kinds,
                    ObjectStep ObjectKindRow::*step) {
  for (int rank = 0;; ++rank) {
    const ObjectKindRow* holder = nullptr;
    for (const ObjectKindRow& row : kinds) {
      if (row.*Rank == rank) {
        holder = &row;
      }
    }
    if (holder == nullptr) {
      return;
    }
    if (holder->*step != nullptr) {
      (holder->*step)(session);
    }
  }
}

// False, with a line in the log, when the record would make its object at one of the client's
// fixed mailboxes, at 0, or where the player's tank or a live object of another kind lives. A
// record too short to hold the address is left to its kind's size check.
bool MakesAtFreeAddress(const ObjectKindRow& row, std::span<const std::uint8_t> payload) {
  arena::ByteReader reader(payload);
  reader.Skip(static_cast<std::size_t>(row.madeAddress->word) * 4);
  const std::uint32_t address = reader.U32();
  return !reader.ok() || IsFreeObjectAddress(row.madeAddress->kind, address);
}

}  // namespace

bool DispatchObjectMessage(CGameSession& session, std::uint32_t type,
                           std::span<const std::uint8_t> payload,
                           std::span<const ObjectKindRow> kinds) {
  if (type == 0) {
    return false;  // the rows' "no message"
  }
  for (const ObjectKindRow& row : kinds) {
    if (row.createMessage == type || row.removeMessage == type) {
      const bool creates = row.createMessage == type;
      if (creates && row.madeAddress && !MakesAtFreeAddress(row, payload)) {
        return true;
      }
      const ObjectMessageHandler handler = creates ? row.create : row.remove;
      if (handler != nullptr) {
        handler(session, payload);
      }
      return true;
    }
  }
  return false;
}

void UpdateObjects(CGameSession& session, std::span<const ObjectKindRow> kinds) {
  const bool inPlay = session.inPlay != 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const ObjectKindRow& row = kinds[i];
    if (inPlay || !row.inPlayOnly) {
      if (row.update != nullptr) {
        row.update(session);
      }
    }
    const bool lastOfGroup = i + 1 == kinds.size() || kinds[i + 1].phase != row.phase;
    if (inPlay && lastOfGroup) {
      session.CloseTimedPhase(row.phase);
    }
  }
}

void MakeObjectPools(CGameSession& session, std::span<const ObjectKindRow> kinds) {
  RunInRankOrder<&ObjectKindRow::poolRank>(session, kinds, &ObjectKindRow::makePool);
}

void TearDownObjects(CGameSession& session, std::span<const ObjectKindRow> kinds) {
  RunInRankOrder<&ObjectKindRow::teardownRank>(session, kinds, &ObjectKindRow::teardown);
}
