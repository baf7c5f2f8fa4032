#pragma once
// Hit points of an enemy aircraft (jet, attack helicopter, drone). Each hit shows a hit effect, may start
// its smoke trail, feeds its health bar and plays a hit sound; the first hit that takes the hit points to
// zero or below replaces the aircraft by its wreck (or by a splash or ground impact when it fell on water
// or ground) and lowers the mission's enemy count by one.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// One entry of DamageManager::paticle: a template to copy, or an object of the aircraft itself (its
// smoke emitter). In a scene file a string names a template when one has that name and is otherwise the
// path of an object; {"object": "path"} always means an object; null leaves the entry empty.
struct EffectEntry {
    engine::TemplateRef templ;
    engine::Ref<engine::SceneObject> object;
    bool empty() const { return templ.empty() && !object; }
};

class DamageManager : public engine::Component {
    ENGINE_COMPONENT(DamageManager)
  public:
    // Indexes into paticle.
    static constexpr int kSplash = 0;        // death by something tagged "water"
    static constexpr int kGroundImpact = 1;  // death by something tagged "Terrain"
    static constexpr int kSmoke = 2;         // the aircraft's own smoke emitter, started below 60
    static constexpr int kHitEffect = 4;     // shown at every hit for 2 s
    static constexpr int kEntries = 5;
    static constexpr int kSmokeBelow = 60;

    std::vector<engine::ClipPtr> HitSound;
    engine::TemplateRef Effect;  // the wreck
    int HP = 100;
    std::vector<EffectEntry> paticle;
    bool Deed = false;  // the death path has run

    // Lowers the hit points by `damage`; `killer` is what dealt it (a projectile, or what it crashed into).
    void ApplyDamage(int damage, engine::SceneObject& killer);

    void start() override;

  private:
    void Dead();
    engine::SceneObject* spawn(const EffectEntry& entry, const char* role);
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::EffectEntry> {
    static void read(game::EffectEntry& out, const nlohmann::json& j, FieldContext& ctx);
    static void readAt(std::vector<game::EffectEntry>& vec, std::size_t i, const nlohmann::json& j,
                       FieldContext& ctx);
    static nlohmann::json write(const game::EffectEntry& v);
};
}  // namespace engine
