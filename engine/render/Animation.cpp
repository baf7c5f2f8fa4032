/*
 * Animates an object by offsetting transforms from a remembered rest pose with a sine wave.
 * Playing gathers the affected objects and their rest transforms once, each update advances the
 * clock and poses them, and stopping, disabling or reaching the end of a clip that does not loop
 * writes the rest pose back. Poses are computed from rest rather than from the previous frame, so
 * errors do not build up.
 */
#include "engine/render/Animation.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Animation, t) {
    t.field("clip", &Animation::clip);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.field("loop", &Animation::loop);
    t.field("length", &Animation::length);
    t.field("speed", &Animation::speed);
    t.field("amplitude", &Animation::amplitude);
    t.message("Play", &Animation::play);
    t.message("Stop", &Animation::stop);
}

namespace {
// Depth first, and it also searches below a match. A child that is not alive is skipped together
// with its whole subtree.
void collect(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
    for (SceneObject* c : o.children()) {
        if (!c->alive()) continue;
        if (c->name() == name) out.push_back(c);
        collect(*c, name, out);
    }
}
}  // namespace

void Animation::start() {
    // An unknown name is only logged: any clip other than "bob" takes the limb path in findLimbs
    // and pose.
    if (clip != "walk" && clip != "bob")
        Log::error("unknown animation clip \"" + clip + "\" on \"" + object().name() + "\"");
    if (playAutomatically) play();
}

void Animation::findLimbs() {
    limbs_.clear();
    limbsFound_ = true;
    if (clip == "bob") {
        limbs_.push_back(
            {Ref<SceneObject>(&object()), transform().localRotation(), transform().localPosition(), 1});
        return;
    }
    const struct {
        const char* name;
        float sign;
    } names[] = {{"LeftLeg", 1}, {"RightLeg", -1}, {"LeftArm", -0.8f}, {"RightArm", 0.8f}};
    for (const auto& n : names) {
        std::vector<SceneObject*> found;
        collect(object(), n.name, found);
        for (SceneObject* o : found)
            limbs_.push_back({Ref<SceneObject>(o), o->transform().localRotation(),
                              o->transform().localPosition(), n.sign});
    }
}

void Animation::play() {
    // An empty result is not kept, so limbs added after a failed search are found on the next
    // play. Limbs already found keep their first recorded rest pose.
    if (!limbsFound_ || limbs_.empty()) findLimbs();
    time_ = 0;
    playing_ = true;
}

void Animation::stop() {
    // Transforms are written only if a clip was running, so stopping an idle animation does not
    // undo changes made elsewhere.
    if (playing_) restore();
    playing_ = false;
    time_ = 0;
}

void Animation::onDisable() {
    stop();
}

void Animation::pose(float t) {
    // The lower bound prevents division by zero. With length 1 and t 0.25 the phase is 1, so at
    // amplitude 35 the left leg turns 35 degrees, the right leg -35 and the left arm -28.
    const float phase = std::sin(2.0f * math::kPi * t / std::max(1e-3f, length));
    for (const Limb& l : limbs_) {
        SceneObject* o = l.object.get();
        if (!o) continue;
        if (clip == "bob")
            o->transform().setLocalPosition(l.restPosition + Vec3(0, amplitude * 0.01f * phase, 0));
        else
            o->transform().setLocalRotation(l.rest *
                                            math::angleAxis(amplitude * l.sign * phase, math::kRight));
    }
}

void Animation::restore() {
    for (const Limb& l : limbs_)
        if (SceneObject* o = l.object.get()) {
            o->transform().setLocalRotation(l.rest);
            o->transform().setLocalPosition(l.restPosition);
        }
}

void Animation::update() {
    if (!playing_) return;
    time_ += Time::deltaTime() * speed;
    if (time_ >= length) {
        if (loop && length > 0) {
            // Keeps the overshoot so the rhythm does not drift: 1.05 with length 1 continues at
            // 0.05.
            time_ = std::fmod(time_, length);
        } else {
            playing_ = false;
            time_ = 0;
            restore();
            return;
        }
    }
    pose(time_);
}

}  // namespace engine
