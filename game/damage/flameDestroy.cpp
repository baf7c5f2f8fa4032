/*
 * Shrinks a fire's particles a little each frame and removes its object when its time is up. The
 * clock, spawnTime, starts in awake and is restarted by setLife or by sinking; the fade itself
 * never triggers the removal.
 */
#include "game/damage/flameDestroy.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"

namespace game {

ENGINE_DEFINE_COMPONENT(flameDestroy, t) {
    t.field("always", &flameDestroy::always);
    t.field("life", &flameDestroy::life);
    t.field("smooth", &flameDestroy::smooth);
    t.message("setLife", &flameDestroy::setLife);
}

// Leaves always alone, so a permanent fire takes the new life but does not expire by it until it
// turns mortal.
void flameDestroy::setLife(float mylife) {
    life = mylife;
    spawnTime = engine::Time::time();
}

void flameDestroy::awake() {
    spawnTime = engine::Time::time();
}

void flameDestroy::update() {
    const float now = engine::Time::time();
    if (!always) {
        // A share of what is left, not a fixed step: a frame of 0.02 s with smooth 0.3 gives
        // 0.006, taking a size of 1 to 0.994.
        const float t = engine::Time::deltaTime() * smooth;
        // The flag forces the first gathering, when the stored stamp has not yet been taken from
        // the subtree.
        if (!emittersGathered_ || emittersStamp_ != object().subtreeStamp()) {
            emitters_.clear();
            for (auto* e : object().getComponentsInChildren<engine::ParticleEmitter>(true))
                emitters_.emplace_back(e);
            emittersStamp_ = object().subtreeStamp();
            emittersGathered_ = true;
        }
        for (const auto& r : emitters_) {
            engine::ParticleEmitter* e = r.get();
            if (!e) continue;  // removed since
            e->minSize = engine::math::lerp(e->minSize, 0.0f, t);
            e->maxSize = engine::math::lerp(e->maxSize, 0.0f, t);
            e->minEnergy = engine::math::lerp(e->minEnergy, 0.0f, t);
            e->maxEnergy = engine::math::lerp(e->maxEnergy, 0.0f, t);
        }
        if (now > spawnTime + life) scene().destroy(&object());
    }
    // Comes after the fade, so a permanent fire starts fading one frame after it sinks.
    if (transform().position().y < kSunkenHeight) {
        always = false;
        spawnTime = now;
    }
}

}  // namespace game
