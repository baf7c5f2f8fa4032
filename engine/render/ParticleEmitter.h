#pragma once
// Particles for smoke, dust, fire, explosions, splashes, muzzle flashes and trails. Simulated in the frame
// step (also headless); drawn as camera-facing soft discs. With `oneShot`, switching `emit` on (or
// starting with it on) gives one burst of minEmission..maxEmission particles and switches it off again.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Registry.h"

namespace engine {

struct Particle {
    Vec3 position{0};  // world space (emitter space when the emitter is not `worldSpace`)
    Vec3 velocity{0};
    float size = 1, age = 0, energy = 1;
};

class ParticleEmitter;

// The `emit` switch: reads and assigns like a bool; switching it on wakes a resting emitter.
class EmitSwitch {
  public:
    EmitSwitch(ParticleEmitter& owner, bool on) : owner_(owner), on_(on) {}
    EmitSwitch(const EmitSwitch&) = delete;
    EmitSwitch& operator=(const EmitSwitch& other) { return *this = bool(other); }
    EmitSwitch& operator=(bool on);
    operator bool() const { return on_; }

  private:
    ParticleEmitter& owner_;
    bool on_;
};

class ParticleEmitter : public Component {
    ENGINE_COMPONENT(ParticleEmitter)
  public:
    EmitSwitch emit{*this, true};
    float minEmission = 10, maxEmission = 10;  // particles per second (per burst with oneShot)
    float minSize = 1, maxSize = 1;
    float minEnergy = 1, maxEnergy = 1;  // lifetime in seconds
    Vec3 velocity{0};                    // start velocity, in the emitter's axes when localVelocity
    bool localVelocity = true;
    Vec3 randomVelocity{0};  // + or - up to this per axis
    Vec3 ellipsoid{0};       // start positions spread + or - up to this per local axis
    Vec3 force{0};           // acceleration, world space (gravity: 0, -9.8, 0)
    float damping = 0;       // fraction of the speed lost per second
    float sizeGrow = 0;      // size change per second
    std::vector<Vec4> colours{Vec4(1), Vec4(1, 1, 1, 0)};  // over each particle's life
    bool oneShot = false;
    bool autodestruct = false;  // remove the object once it has emitted, stopped, and its particles are gone
    bool additive = false;      // glowing (fire, flashes) rather than covering (smoke)
    bool worldSpace = true;     // false: particles move with the emitter
    int maxParticles = 1000;

    ~ParticleEmitter() override;
    void awake() override;
    // Rests (see Component::rest) while it has no particles and is not emitting.
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Adds `count` particles now.
    void emitBurst(int count);
    void clearParticles() { particles_.clear(); }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    Vec4 colourAt(float lifeFraction) const;
    // Advances the particles by dt (the frame step does this with the scaled frame time).
    void simulate(float dt);

    std::size_t registrySlot_ = Registry<ParticleEmitter>::kNone;

  private:
    // A draw in [a, b) from the emitter's own generator (particles are only seen, so a cheap one will do).
    float random(float a, float b);
    void spawn(int count);
    std::vector<Particle> particles_;
    std::uint32_t rng_ = 1;  // xorshift state, never 0
    float carry_ = 0;
    bool wasEmitting_ = false, emitted_ = false;
};

inline EmitSwitch& EmitSwitch::operator=(bool on) {
    on_ = on;
    if (on) owner_.wake();
    return *this;
}

template <>
struct FieldCodec<EmitSwitch> {
    static void read(EmitSwitch& out, const nlohmann::json& j, FieldContext& ctx) {
        bool on = out;
        FieldCodec<bool>::read(on, j, ctx);
        out = on;
    }
    static nlohmann::json write(const EmitSwitch& v) { return bool(v); }
};

}  // namespace engine
