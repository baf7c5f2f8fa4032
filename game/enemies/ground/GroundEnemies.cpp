#include "game/enemies/ground/GroundEnemies.h"

#include "engine/core/TypeInfo.h"
#include "game/enemies/ground/PatrolMoveController.h"
#include "game/enemies/ground/PatrolPoint.h"
#include "game/enemies/ground/PatrolRoute.h"
#include "game/enemies/ground/ShootGuideMissile.h"

namespace game {

void registerGroundEnemyComponents() {
    auto& r = engine::TypeRegistry::instance();
    r.add(PatrolMoveController::staticType());
    r.add(PatrolPoint::staticType());
    r.add(PatrolRoute::staticType());
    r.add(ShootGuideMissile::staticType());
}

}  // namespace game
