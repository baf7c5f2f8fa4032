/*
 * Hands the type description of each concrete ground and sea enemy component to the engine's
 * shared type registry. It keeps no state of its own, and it has to run before a scene that names
 * one of these classes is loaded.
 */
#include "game/enemies/ground/GroundEnemies.h"

#include "engine/core/TypeInfo.h"
#include "game/enemies/ground/AntiAirGunControl.h"
#include "game/enemies/ground/AntiAirGunDestroyer.h"
#include "game/enemies/ground/FollowTargetPatrol.h"
#include "game/enemies/ground/ManageHealth.h"
#include "game/enemies/ground/PatrolMoveController.h"
#include "game/enemies/ground/PatrolPoint.h"
#include "game/enemies/ground/PatrolRoute.h"
#include "game/enemies/ground/RotateTurret.h"
#include "game/enemies/ground/ShipDestroyer.h"
#include "game/enemies/ground/ShootBullet.h"
#include "game/enemies/ground/ShootGuideMissile.h"
#include "game/enemies/ground/SoldierBehaviour.h"
#include "game/enemies/ground/SoldierDestroyer.h"
#include "game/enemies/ground/TruckBehaviours.h"
#include "game/enemies/ground/TruckDestroyer.h"

namespace game {

void registerGroundEnemyComponents() {
    auto& r = engine::TypeRegistry::instance();
    // The list is alphabetical and matches the includes, so a new class needs an entry in both.
    // EnemyDestroyer has no entry: it is the shared base, and its own SetBlame and Dead do
    // nothing.
    r.add(AntiAirGunControl::staticType());
    r.add(AntiAirGunDestroyer::staticType());
    r.add(FollowTargetPatrol::staticType());
    r.add(ManageHealth::staticType());
    r.add(PatrolMoveController::staticType());
    r.add(PatrolPoint::staticType());
    r.add(PatrolRoute::staticType());
    r.add(RotateTurret::staticType());
    r.add(ShipDestroyer::staticType());
    r.add(ShootBullet::staticType());
    r.add(ShootGuideMissile::staticType());
    r.add(SoldierBehaviour::staticType());
    r.add(SoldierDestroyer::staticType());
    r.add(TruckBehaviours::staticType());
    r.add(TruckDestroyer::staticType());
}

}  // namespace game
