// The size pools that scene objects and components come from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace {

struct Slot {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
};

// Slots of every size class and past the largest stay aligned and never overlap while they live; a
// given-back slot can be taken again and filled whole.
TEST(Pool, SlotsOfEverySizeAreAlignedAndKeepTheirBytes) {
    const std::size_t sizes[] = {1, 63, 64, 65, 128, 200, 448, 512, 1024, 1025, 5000};
    std::vector<Slot> live;
    unsigned char fill = 1;
    for (int round = 0; round < 3; ++round)
        for (std::size_t size : sizes)
            for (int i = 0; i < 40; ++i) {
                auto* p = static_cast<unsigned char*>(engine::pool::take(size));
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u) << size;
                // A type aligned wider than a line (its size a multiple of its alignment) gets its alignment.
                if (size % 128 == 0) {
                    void* wide = engine::pool::take(size, 128);
                    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 128, 0u) << size;
                    engine::pool::give(wide, size, 128);
                }
                std::memset(p, fill, size);
                live.push_back({p, size, fill++});
                if (fill == 0) fill = 1;
            }
    // Give back every other slot and take as many again: reused slots are filled as well.
    std::vector<Slot> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 2)
            engine::pool::give(live[i].p, live[i].size);
        else
            kept.push_back(live[i]);
    }
    for (std::size_t i = 1; i < live.size(); i += 2) {
        auto* p = static_cast<unsigned char*>(engine::pool::take(live[i].size));
        std::memset(p, 0xEE, live[i].size);
        kept.push_back({p, live[i].size, 0xEE});
    }
    for (const Slot& s : kept)
        for (std::size_t b = 0; b < s.size; ++b) ASSERT_EQ(s.p[b], s.fill) << s.size;
    for (const Slot& s : kept) engine::pool::give(s.p, s.size);
}

// Objects and components made and removed in numbers (as shots come and go) keep their own state.
TEST(Pool, ObjectsMadeAndRemovedInNumbersKeepTheirState) {
    engine::Engine eng;
    engine::Scene& scene = eng.scene();
    std::vector<engine::SceneObject*> objects;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 300; ++i) {
            engine::SceneObject& o = scene.create("o" + std::to_string(round) + "_" + std::to_string(i));
            o.transform().setPosition({float(i), float(round), 0});
            objects.push_back(&o);
        }
        for (std::size_t i = 0; i < objects.size(); i += 2) scene.destroy(objects[i]);
        scene.endOfFrame();
        std::vector<engine::SceneObject*> left;
        for (std::size_t i = 1; i < objects.size(); i += 2) left.push_back(objects[i]);
        objects = left;
        for (engine::SceneObject* o : objects) {
            const engine::Vec3 p = o->transform().position();
            EXPECT_EQ(o->name(), "o" + std::to_string(int(p.y)) + "_" + std::to_string(int(p.x)));
        }
    }
}

}  // namespace
