#include "battle/arena/actor_owner.h"

CMailbox* ActorOwner(const R3xActor* actor) {
  // A world file's actor carries a block of the file's bytes, which is no mailbox.
  if (actor == nullptr || actor->ownsUserData) {
    return nullptr;
  }
  return reinterpret_cast<CMailbox*>(r3xGetActorUserData(actor));
}

std::uint32_t ActorOwnerKind(const R3xActor* actor) {
  const CMailbox* owner = ActorOwner(actor);
  return owner != nullptr ? owner->Address() & 0xFFFF0000u : 0;
}
