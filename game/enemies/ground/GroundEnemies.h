#pragma once
// Registers the ground and sea enemies' component classes, so that scene files can name them.
namespace game {

void registerGroundEnemyComponents();

}  // namespace game
