/*
 * Refills a RadarScene from the arena's global lists on every call. Bases are copied whole; each
 * other vector is cleared, then appended in list order, and only objects whose actor yields a
 * placement get a record. The tower walk also records the tower the tank follows, whether or not
 * that tower has an actor. The recon walk records visibility to the tank's team. The records are
 * plain values, so the drawing passes read them without touching arena objects.
 */
#include "battle/cockpit/radar_scene.h"

#include "battle/arena/defense_tower.h"
#include "battle/arena/flag.h"
#include "battle/arena/mine.h"
#include "battle/arena/missile.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/recon.h"
#include "battle/arena/tank_list.h"
#include "battle/core/list_members.h"

namespace {

// The actor's placement; false for no actor.
bool Place(const R3xActor* actor, R3xPlacement& at) {
  // Only a return of 0 from r3xGetActorPlacement counts as placed.
  return actor != nullptr && r3xGetActorPlacement(actor, &at) == 0;
}

// Object is named explicitly because it cannot be deduced from the list head.
template <class Object, class Add>
void ForEachListed(LinkNode* list, Add add) {
  for (const Object* object : ListMembers<Object>(list)) {
    add(*object);
  }
}

}  // namespace

void CollectRadarScene(const CPlayerTank& tank, RadarScene& scene) {
  scene.bases = gTeamBases;
  scene.defenses.clear();
  scene.recons.clear();
  scene.tanks.clear();
  scene.flags.clear();
  scene.missiles.clear();
  scene.mines.clear();
  // Reset so that a followed object no longer on the list yields none.
  scene.followed.reset();
  const auto ownTeam = static_cast<std::int32_t>(tank.team);
  // One placement buffer is shared by every walk; it is read only right after a successful Place.
  R3xPlacement at{};
  ForEachListed<CDefenseTower>(gTowerList, [&](const CDefenseTower& tower) {
    if (Place(tower.Actor(), at)) {
      // A defense object that is not active is recorded as hidden, and the drawing passes skip it.
      scene.defenses.push_back({at.x, at.y, tower.Team(), !tower.IsActive(), tower.ViewNumber()});
    }
    if (tower.Address() == tank.followedObject) {
      // Should several towers share the followed address, the last one in list order wins.
      scene.followed =
          SceneFollowed{tower.GetState(), tower.IsPersonal(), tower.Address(), tower.ViewNumber()};
    }
  });
  ForEachListed<CRecon>(gReconList, [&](const CRecon& recon) {
    if (Place(recon.Actor(), at)) {
      scene.recons.push_back(
          {at.x, at.y, recon.Team(), recon.IsVisibleToTeam(ownTeam) != 0, recon.IsActive() != 0});
    }
  });
  ForEachListed<CTank>(gTankList, [&](const CTank& other) {
    if (Place(other.bodyActor, at)) {
      // markerHidden is set only when cloakState is exactly 1.
      scene.tanks.push_back({other.Address(), static_cast<std::int32_t>(other.team),
                             other.stealthOn != 0, other.cloakState == 1, at});
    }
  });
  ForEachListed<CFlag>(gFlagList, [&](const CFlag& flag) {
    if (Place(flag.Actor(), at)) {
      scene.flags.push_back({at.x, at.y, flag.Team()});
    }
  });
  for (const CMissile* missile : ListMembers<CMissile>(gMissileList)) {
    if (Place(missile->Actor(), at)) {
      scene.missiles.push_back({at.x, at.y, 0});
    }
  }
  for (const CMine* mine : ListMembers<CMine>(gMineList)) {
    if (Place(mine->Actor(), at)) {
      scene.mines.push_back({at.x, at.y, mine->Team(), mine->Kind()});
    }
  }
}
