// The broadphase pair list that takes one object's pairs out without walking every pair, against Bullet's
// own list: two collision worlds, one on each, get the same crowd of spheres, moves and removals, and
// must keep the same pairs in the same order, and the same contact manifolds in the same order.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/PairCache.h"

namespace {

struct World {
    explicit World(btOverlappingPairCache* pairs) : broadphase(pairs) {}
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    ~World() {
        for (auto& o : objects)
            if (o) world.removeCollisionObject(o.get());
    }
    // Pairs as (first id, second id), in list order.
    std::vector<std::pair<int, int>> pairs() {
        std::vector<std::pair<int, int>> out;
        auto& list = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < list.size(); ++i)
            out.emplace_back(list[i].m_pProxy0->m_uniqueId, list[i].m_pProxy1->m_uniqueId);
        return out;
    }
    std::vector<std::pair<int, int>> manifolds() {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            out.emplace_back(m->getBody0()->getBroadphaseHandle()->m_uniqueId,
                             m->getBody1()->getBroadphaseHandle()->m_uniqueId);
        }
        return out;
    }
};

TEST(PairCacheTest, ACrowdOfMovesAndRemovalsKeepsBulletsPairAndManifoldOrder) {
    btSphereShape ball(1);
    engine::PairCache own;
    World stock(nullptr), ours(&own);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-6, 6);
    auto place = [&](btCollisionObject& o, const btVector3& p) {
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
    };
    auto add = [&](const btVector3& p) {
        for (World* w : {&stock, &ours}) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&ball);
            place(*o, p);
            w->world.addCollisionObject(o.get());
            w->objects.push_back(std::move(o));
        }
    };
    for (int i = 0; i < 60; ++i) add(btVector3(at(rng), at(rng), at(rng)));
    for (int round = 0; round < 40; ++round) {
        // Some move, some go (from anywhere in the list), a few come.
        for (int k = 0; k < 15; ++k) {
            const std::size_t i = rng() % stock.objects.size();
            const btVector3 p(at(rng), at(rng), at(rng));
            for (World* w : {&stock, &ours})
                if (w->objects[i]) place(*w->objects[i], p);
        }
        for (int k = 0; k < 4; ++k) {
            const std::size_t i = rng() % stock.objects.size();
            for (World* w : {&stock, &ours})
                if (w->objects[i]) {
                    w->world.removeCollisionObject(w->objects[i].get());
                    w->objects[i].reset();
                }
        }
        for (int k = 0; k < 3; ++k) add(btVector3(at(rng), at(rng), at(rng)));
        for (World* w : {&stock, &ours}) w->world.performDiscreteCollisionDetection();
        ASSERT_GT(stock.pairs().size(), 20u) << "the crowd must overlap";
        ASSERT_EQ(stock.pairs(), ours.pairs()) << "round " << round;
        ASSERT_EQ(stock.manifolds(), ours.manifolds()) << "round " << round;
    }
    // An object that leaves takes its partners' records of it along.
    for (auto& o : ours.objects)
        if (o) {
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            const auto* partners = own.partnersOf(p);
            int listed = 0;
            for (auto [a, b] : ours.pairs()) listed += (a == p->m_uniqueId) + (b == p->m_uniqueId);
            EXPECT_EQ(partners ? int(partners->size()) : 0, listed);
        }
}

}  // namespace
