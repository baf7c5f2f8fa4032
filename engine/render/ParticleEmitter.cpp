#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/GraphicsSettings.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(ParticleEmitter, t) {
    t.field("emit", &ParticleEmitter::emit);
    t.field("minEmission", &ParticleEmitter::minEmission, {0, 10000});
    t.field("maxEmission", &ParticleEmitter::maxEmission, {0, 10000});
    t.field("minSize", &ParticleEmitter::minSize);
    t.field("maxSize", &ParticleEmitter::maxSize);
    t.field("minEnergy", &ParticleEmitter::minEnergy);
    t.field("maxEnergy", &ParticleEmitter::maxEnergy);
    t.field("velocity", &ParticleEmitter::velocity);
    t.field("localVelocity", &ParticleEmitter::localVelocity);
    t.field("randomVelocity", &ParticleEmitter::randomVelocity);
    t.field("ellipsoid", &ParticleEmitter::ellipsoid);
    t.field("force", &ParticleEmitter::force);
    t.field("damping", &ParticleEmitter::damping);
    t.field("sizeGrow", &ParticleEmitter::sizeGrow);
    t.field("colours", &ParticleEmitter::colours);
    t.field("oneShot", &ParticleEmitter::oneShot);
    t.field("autodestruct", &ParticleEmitter::autodestruct);
    t.field("additive", &ParticleEmitter::additive);
    t.field("worldSpace", &ParticleEmitter::worldSpace);
    t.field("maxParticles", &ParticleEmitter::maxParticles, {0, 10000});
}

namespace {
std::uint32_t nextSeed() {
    static std::uint32_t s = 12345;
    s = s * 1664525u + 1013904223u;
    return s | 1u;
}
}  // namespace

ParticleEmitter::~ParticleEmitter() {
    Registry<ParticleEmitter>::remove(registrySlot_);
}

void ParticleEmitter::awake() {
    rng_ = nextSeed();
}

void ParticleEmitter::onEnable() {
    Registry<ParticleEmitter>::add(this, registrySlot_);
}
void ParticleEmitter::onDisable() {
    Registry<ParticleEmitter>::remove(registrySlot_);
}
void ParticleEmitter::onDestroy() {
    Registry<ParticleEmitter>::remove(registrySlot_);
}

float ParticleEmitter::random(float a, float b) {
    if (b <= a) return a;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits, a fraction in [0, 1) that a float holds exactly.
    return a + (b - a) * (float(rng_ >> 8) * 0x1p-24f);
}

Vec4 ParticleEmitter::colourAt(float f) const {
    if (colours.empty()) return Vec4(1);
    if (colours.size() == 1) return colours[0];
    f = math::clamp01(f) * float(colours.size() - 1);
    const std::size_t i = std::min(colours.size() - 2, static_cast<std::size_t>(f));
    return glm::mix(colours[i], colours[i + 1], f - float(i));
}

void ParticleEmitter::spawn(int count) {
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    // The pose is read only when a particle is added (a trail adds none in many frames), and the turn and
    // scale only when a spread, a start velocity in the emitter's axes or its own space needs them.
    if (count <= 0) return;
    const Transform& tr = transform();
    const bool spread = ellipsoid != Vec3(0);
    const bool turned = spread || !worldSpace || (localVelocity && velocity != Vec3(0));
    const Quat turn = turned ? tr.rotation() : Quat(1, 0, 0, 0);
    const Vec3 origin = worldSpace ? tr.position() : Vec3(0);
    const Quat rot = worldSpace ? turn : Quat(1, 0, 0, 0);
    const Vec3 scale = spread ? tr.lossyScale() : Vec3(1);
    Vec3 start = localVelocity && turned ? turn * velocity : velocity;
    if (!worldSpace) start = glm::inverse(turn) * start;
    const std::size_t first = particles_.size();
    particles_.resize(first + static_cast<std::size_t>(count));
    for (auto p = particles_.begin() + static_cast<std::ptrdiff_t>(first); p != particles_.end(); ++p) {
        p->position = origin;
        if (spread)
            p->position += rot * (Vec3(random(-ellipsoid.x, ellipsoid.x), random(-ellipsoid.y, ellipsoid.y),
                                       random(-ellipsoid.z, ellipsoid.z)) *
                                  scale);
        p->velocity = start + Vec3(random(-randomVelocity.x, randomVelocity.x),
                                   random(-randomVelocity.y, randomVelocity.y),
                                   random(-randomVelocity.z, randomVelocity.z));
        p->size = random(minSize, maxSize);
        p->energy = std::max(1e-3f, random(minEnergy, maxEnergy));
    }
    emitted_ = true;
}

namespace {

// The player's particle density: a burst keeps at least one particle, so every effect still shows.
int dense(int count) {
    const float density = GraphicsSettings::current().particleDensity;
    if (count <= 0 || density >= 1.0f) return count;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * std::max(density, 0.0f))));
}

}  // namespace

void ParticleEmitter::emitBurst(int count) {
    if (count <= 0) return;
    wake();
    spawn(dense(count));
}

void ParticleEmitter::simulate(float dt) {
    if (dt > 0 && !particles_.empty()) {
        // The step's constants in locals: stores to the particles could otherwise be writing the fields.
        const float keep = std::max(0.0f, 1.0f - damping * dt);
        const Vec3 push = force * dt;
        const float grow = sizeGrow * dt;
        Particle* const ps = particles_.data();
        std::size_t n = particles_.size();
        // With no force and no damping (trails) the velocities stay as they are.
        auto step = [&](auto coasting) {
            for (std::size_t i = 0; i < n;) {
                Particle& p = ps[i];
                p.age += dt;
                if (p.age >= p.energy) {
                    p = ps[--n];  // the last one takes its place and is stepped next
                    continue;
                }
                if constexpr (!decltype(coasting)::value) p.velocity = (p.velocity + push) * keep;
                p.position += p.velocity * dt;
                p.size = std::max(0.0f, p.size + grow);
                ++i;
            }
        };
        if (keep == 1.0f && push == Vec3(0))
            step(std::true_type{});
        else
            step(std::false_type{});
        particles_.resize(n);
    }
    if (emit) {
        if (oneShot) {
            if (!wasEmitting_) {
                spawn(dense(static_cast<int>(std::lround(random(minEmission, maxEmission)))));
            }
            emit = false;
        } else if (dt > 0) {
            carry_ += random(minEmission, maxEmission) *
                      std::clamp(GraphicsSettings::current().particleDensity, 0.0f, 1.0f) * dt;
            const int n = static_cast<int>(carry_);
            carry_ -= float(n);
            spawn(n);
        }
    }
    wasEmitting_ = emit;
}

void ParticleEmitter::update() {
    simulate(Time::deltaTime());
    if (autodestruct && emitted_ && !emit && particles_.empty()) scene().destroy(&object());
    // With no particles and the switch off, a step changes nothing until the switch or a burst wakes
    // it (autodestructing emitters stay awake: their removal is decided here).
    if (particles_.empty() && !emit && !autodestruct) rest();
}

}  // namespace engine
