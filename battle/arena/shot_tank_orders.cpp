/*
 * Links the shot code to the tanks. It decides what a shot's sweep makes of each actor, gathers
 * the facts the shot asks of a tank (local, design screen, shields, side hit), and carries out the
 * orders the shot returns: a hit report and velocity pushes on the tank's rigid body. Damage to
 * defense towers and recon guns goes straight to their own ReportHit.
 */
#include "battle/arena/shot_tank_orders.h"

#include "battle/arena/actor_owner.h"
#include "battle/arena/defense_tower.h"
#include "battle/arena/player_tank.h"
#include "battle/arena/recon_gun.h"
#include "battle/arena/tank.h"
#include "common/messages.h"

namespace {

// Works for both order types. They need report, damage, owner, side and modelCode. The casts pass
// a negative damage, side or model code to ReportHit as its 32-bit unsigned pattern.
template <typename Orders>
void ReportWhenOrdered(CTank& tank, const Orders& orders) {
  if (orders.report) {
    tank.ReportHit(static_cast<std::uint32_t>(orders.damage), orders.owner,
                   static_cast<std::uint32_t>(orders.side),
                   static_cast<std::uint32_t>(orders.modelCode));
  }
}

}  // namespace

bool IsTanksSmallBody(const R3xActor* actor) {
  const CTank* tank = CTank::FromActor(actor);
  // Checked by pointer identity: the tank's body, medium collision actor and any other actor of
  // the same tank give false.
  return tank != nullptr && actor == tank->smallCollisionActor;
}

std::uint32_t ShotSweepChoice(const R3xActor* actor, std::uint32_t shooter,
                              bool meetsShootersObject) {
  const CMailbox* owner = ActorOwner(actor);
  // An actor with no owner never counts as the shooter's own.
  const bool shootersOwn = owner != nullptr && owner->Address() == shooter;
  switch (ActorOwnerKind(actor)) {
    case KIND_TANK:
      // The shooter's own tank is ignored whole. Other tanks are met only through their small
      // collision body; any other actor with a tank-kind owner is ignored.
      return !shootersOwn && IsTanksSmallBody(actor) ? R3X_SWEEP_VOLUME : R3X_SWEEP_IGNORE;
    case KIND_PERSONAL_DEFENSE:
    case KIND_DEFENSE:
    case KIND_RECON_GUN:
      // The shooter's own defense object or recon gun is passed by unless the caller asks to meet
      // it. Those of anyone else are always met by their parts.
      return shootersOwn && !meetsShootersObject ? R3X_SWEEP_IGNORE : R3X_SWEEP_PARTS;
    default:
      return R3X_SWEEP_IGNORE;
  }
}

ShotTankFacts TankFactsForShot(const CTank& tank, const float* point, float radius) {
  ShotTankFacts facts;
  facts.isLocal = tank.isLocal != 0;
  // Only a player tank can have its design screen open; the dynamic_cast gives null for every
  // other tank, and designOpen stays false.
  const auto* own = dynamic_cast<const CPlayerTank*>(&tank);
  facts.designOpen = own != nullptr && own->designScreenOpen != 0;
  facts.shieldBits = tank.shieldBits;
  // The side is worked out from the shot's point and its splash radius.
  facts.side = static_cast<std::int32_t>(tank.GetHitSide(point, radius));
  return facts;
}

// The hit report and the push are independent: an order may report without pushing, or push
// without reporting.
bool CarryOutShotOrders(CTank& tank, const ShotTankOrders& orders) {
  ReportWhenOrdered(tank, orders);
  if (orders.push) {
    tank.AddVelocity(orders.velocity[0], orders.velocity[1], orders.velocity[2]);
  }
  return orders.push;
}

// Unlike a direct hit, a splash push also adds the rocking angular velocity, and it returns
// nothing.
void CarryOutSplashOrders(CTank& tank, const SplashOrders& orders) {
  ReportWhenOrdered(tank, orders);
  if (orders.push) {
    tank.AddVelocity(orders.velocity[0], orders.velocity[1], orders.velocity[2]);
    tank.AddAngularVelocity(orders.angularVelocity[0], orders.angularVelocity[1],
                            orders.angularVelocity[2]);
  }
}

void ReportShotOnTeamObject(R3xActor* touched, std::uint32_t damage) {
  // The owner's kind picks the class. ActorOwnerAs then gives null when the owner is not of that
  // class, and nothing is reported.
  switch (ActorOwnerKind(touched)) {
    case KIND_PERSONAL_DEFENSE:
    case KIND_DEFENSE:
      if (auto* tower = ActorOwnerAs<CDefenseTower>(touched); tower != nullptr) {
        tower->ReportHit(damage);
      }
      break;
    case KIND_RECON_GUN:
      if (auto* gun = ActorOwnerAs<CReconGun>(touched); gun != nullptr) {
        gun->ReportHit(damage);
      }
      break;
    default:
      break;
  }
}
