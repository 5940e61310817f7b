// The flags the radar decides for the player's tank each frame from its distances to the bases,
// recon drones and defense objects: indices of CPlayerTank::chargeZones. The energy step reads
// the charge and leech flags in the next frame, the recon-capture command the last one.
#pragma once

#include <cstddef>

enum ChargeZone : std::size_t {
  kZonePowerReceiver,
  kZoneOwnDrone,
  kZoneReconCharge,
  kZoneReconLeech,
  kZoneOwnBase,
  kZoneEnemyBase,
  kZoneReconCapture,
};
