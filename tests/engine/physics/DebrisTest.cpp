// Debris against height fields: the same pieces thrown or dropped onto a small field, once as plain bodies
// (Bullet's own box-against-triangles test) and once marked as debris, side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/BulletInternal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::Quat;
using engine::Vec3;

int gFrame = 0;

// Remembers the frame of its body's first contact with anything.
class FirstTouch : public engine::Component {
    ENGINE_COMPONENT(FirstTouch)
  public:
    int frame = -1;
    void onCollisionEnter(const engine::Collision&) override {
        if (frame < 0) frame = gFrame;
    }
};
ENGINE_DEFINE_COMPONENT(FirstTouch, t) {}

struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool asleep = false;
};

float degreesBetween(const Quat& a, const Quat& b) {
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// A field of 9 x 9 samples four units apart (from -16 to 16 on x and z), rolling (slopes up to about 20
// degrees, steeper than pieces rest on; `hills` scales them) and folded along the cells' diagonals, with
// pieces made as the debris template makes them (a body holding a scaled box).
class Field {
  public:
    explicit Field(bool debris, float hills = 1) : debris_(debris) {
        engine::Time::setTimeScale(1);
        auto& ground = eng_.scene().create("Ground");
        ground.transform().setPosition(Vec3(-16, 0, -16));
        auto* hf = ground.addComponent<engine::HeightFieldCollider>();
        std::vector<float> h(81);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                h[std::size_t(r * 9 + c)] =
                    hills * (1.5f * std::sin(float(c) * 0.7f) + std::cos(float(r) * 0.9f) +
                             0.5f * std::sin(float(c) * 1.3f) * std::sin(float(r) * 1.1f));
        hf->setHeights(9, 9, 4, h);
        field_ = hf;
    }
    // About the ground's height at (x, z) (between samples the field is split into triangles, not blended).
    float groundAt(float x, float z) const { return field_->heightAt(x + 16, z + 16); }
    engine::RigidBody* piece(const Vec3& at, const Quat& rotation, int size) {
        auto& root = eng_.scene().create("Debris");
        root.transform().setPosition(at);
        root.transform().setRotation(rotation);
        root.transform().setLocalScale(Vec3(float(size)));
        auto* body = root.addComponent<engine::RigidBody>();
        body->mass = 0.5f;
        body->drag = 0.2f;
        body->angularDrag = 0.5f;
        body->debris = debris_;
        auto& chunk = eng_.scene().create("Chunk");
        chunk.setParent(&root, false);
        chunk.transform().setLocalScale(Vec3(0.35f, 0.22f, 0.3f));
        chunk.addComponent<engine::BoxCollider>();
        touches_.push_back(root.addComponent<FirstTouch>());
        bodies_.push_back(body);
        return body;
    }
    // Every piece's pose after each of `frames` steps of 0.02 s.
    std::vector<std::vector<Pose>> run(int frames) {
        std::vector<std::vector<Pose>> out;
        for (gFrame = 0; gFrame < frames; ++gFrame) {
            eng_.frame(0.02f);
            std::vector<Pose> now;
            for (auto* b : bodies_)
                now.push_back({b->transform().position(), b->transform().rotation(), b->isSleeping()});
            out.push_back(now);
        }
        return out;
    }
    int firstTouch(std::size_t piece) const { return touches_[piece]->frame; }
    // The contact points the last step found between a piece and the ground.
    std::vector<btManifoldPoint> groundPoints(std::size_t piece) {
        std::vector<btManifoldPoint> points;
        auto& dispatcher = eng_.scene().physics().impl().dispatcher;
        const btCollisionObject* body = bodies_[piece]->impl()->rb.get();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0() != body && m->getBody1() != body) continue;
            const btCollisionObject* other = m->getBody0() == body ? m->getBody1() : m->getBody0();
            if (other->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) points.push_back(m->getContactPoint(k));
        }
        return points;
    }

  private:
    bool debris_;
    engine::Engine eng_;
    engine::HeightFieldCollider* field_ = nullptr;
    std::vector<engine::RigidBody*> bodies_;
    std::vector<FirstTouch*> touches_;
};

// Pieces as an explosion throws them: from near `centre`, each of a random size with a random push.
void throwPieces(Field& field, unsigned seed, const Vec3& centre, const Vec3& force) {
    engine::Random::seed(seed);
    for (int i = 0; i < 8; ++i) {
        const Vec3 offset(engine::Random::range(-10, 10) / 10.0f, engine::Random::range(-10, 20) / 10.0f,
                          engine::Random::range(-10, 10) / 10.0f);
        auto* body = field.piece(centre + offset, Quat(1, 0, 0, 0), engine::Random::range(1, 3));
        body->addForce(Vec3(engine::Random::range(-force.x, force.x),
                            engine::Random::range(-force.y, force.y),
                            engine::Random::range(-force.z, force.z)));
    }
}

class DebrisTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::setPrintLevel(engine::LogLevel::Error); }
};

// Pieces placed still, at random, just touching the field or sunk into it, anywhere on it: in the first step
// each finds the contacts Bullet's own test finds (the same points, normals and depths, within its own
// tolerance of about 1e-3).
TEST_F(DebrisTest, PiecesFindTheContactsBulletFinds) {
    Field stock(false), debris(true);
    engine::Random::seed(7);
    std::vector<engine::RigidBody*> placed[2];
    for (int i = 0; i < 400; ++i) {
        const float x = engine::Random::range(-150, 150) / 10.0f,
                    z = engine::Random::range(-150, 150) / 10.0f;
        const Vec3 euler(float(engine::Random::range(0, 360)), float(engine::Random::range(0, 360)),
                         float(engine::Random::range(0, 360)));
        const int size = engine::Random::range(1, 3);
        const Vec3 at(x, stock.groundAt(x, z) + float(engine::Random::range(-10, 25)) / 100.0f * float(size),
                      z);
        for (int w = 0; w < 2; ++w) {
            auto* b = (w ? debris : stock).piece(at, engine::math::euler(euler), size);
            b->useGravity = false;
            placed[w].push_back(b);
        }
    }
    stock.run(1);
    debris.run(1);
    int touching = 0;
    for (std::size_t i = 0; i < placed[0].size(); ++i) {
        SCOPED_TRACE(i);
        const auto a = stock.groundPoints(i), b = debris.groundPoints(i);
        ASSERT_EQ(a.size(), b.size());
        touching += !a.empty();
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_LT((a[k].getPositionWorldOnB() - b[k].getPositionWorldOnB()).length(), 2e-3f);
            EXPECT_LT((a[k].m_normalWorldOnB - b[k].m_normalWorldOnB).length(), 2e-3f);
            EXPECT_NEAR(a[k].getDistance(), b[k].getDistance(), 2e-3f);
        }
    }
    EXPECT_GT(touching, 200);
}

// Pieces dropped onto a gentler field in ways that matter to the corner test: tilted inside a triangle, on a
// slope, across a cell's edge or its diagonal (where Bullet's own test takes over), large and small. Each
// ends within 0.1 units and 5 degrees of where Bullet's own test leaves it, and sleeps once it lies still.
TEST_F(DebrisTest, DroppedPiecesRestWhereBulletPutsThemAndSleep) {
    struct Case {
        const char* name;
        Vec3 at;
        Vec3 euler;
        int size;
    } cases[] = {
        {"on an edge", Vec3(-10.5f, 0, 6.5f), Vec3(25, 10, 0), 1},
        {"on a corner", Vec3(6.5f, 0, -5.5f), Vec3(35, 20, 40), 2},
        {"on a steep slope", Vec3(1.5f, 0, 2.5f), Vec3(10, 60, 5), 1},
        {"across a cell's edge", Vec3(-12, 0, 9.5f), Vec3(5, 45, 0), 2},
        {"across the diagonal", Vec3(-6, 0, -6), Vec3(0, 45, 10), 1},
    };
    Field stock(false, 0.4f), debris(true, 0.4f);
    for (const Case& c : cases) {
        const Quat q = engine::math::euler(c.euler);
        // Half a unit above the ground.
        const Vec3 at(c.at.x, stock.groundAt(c.at.x, c.at.z) + 0.5f * float(c.size) + 0.5f, c.at.z);
        stock.piece(at, q, c.size);
        debris.piece(at, q, c.size);
    }
    const auto a = stock.run(150);
    const auto b = debris.run(150);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_GT(stock.firstTouch(i), 0);
        EXPECT_EQ(debris.firstTouch(i), stock.firstTouch(i));
        EXPECT_LT(glm::length(a.back()[i].position - b.back()[i].position), 0.1f);
        EXPECT_LT(degreesBetween(a.back()[i].rotation, b.back()[i].rotation), 5.0f);
        // Asleep once lying still (Bullet's own piece moved less than a hundredth in the last half second).
        if (glm::length(a.back()[i].position - a[a.size() - 26][i].position) < 0.01f) {
            EXPECT_TRUE(b.back()[i].asleep);
        }
    }
}

// Pieces thrown as the game's two explosions throw them (forty throws of eight): each flies exactly as before
// until it first touches something; it first touches in the same frame; as many go through the ground (a
// thin piece falling fast passes a triangle in one step, with Bullet's test and with this one); and after
// 2.5 s (the debris's life) most lie where Bullet's own test puts them. Tumbling on the ground is chaotic:
// Bullet's own pieces, moved by 1e-5 units before the throw, end within 0.05 units of where they were for
// 87 % of them here, and within a unit for 98 %; the corner test stays close to that (80 % and 96 %).
TEST_F(DebrisTest, ThrownPiecesFlyAsBeforeAndLandWhereTheyDid) {
    constexpr int kFrames = 125;
    int pieces = 0, within5cm = 0, withinUnit = 0, underStock = 0, underDebris = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const Vec3 force = seed % 2 ? Vec3(120, 260, 120) : Vec3(200, 400, 200);
        Field stock(false), debris(true);
        throwPieces(stock, seed, Vec3(0, 3, 0), force);
        throwPieces(debris, seed, Vec3(0, 3, 0), force);
        const auto a = stock.run(kFrames);
        const auto b = debris.run(kFrames);
        for (std::size_t i = 0; i < a[0].size(); ++i) {
            const int touch = stock.firstTouch(i);
            EXPECT_EQ(debris.firstTouch(i), touch);
            for (int f = 0; f < (touch < 0 ? kFrames : touch); ++f) {
                ASSERT_EQ(a[std::size_t(f)][i].position, b[std::size_t(f)][i].position) << "piece " << i;
                ASSERT_EQ(a[std::size_t(f)][i].rotation, b[std::size_t(f)][i].rotation) << "piece " << i;
            }
            const float apart = glm::length(a.back()[i].position - b.back()[i].position);
            ++pieces;
            within5cm += apart < 0.05f;
            withinUnit += apart < 1.0f;
            underStock += a.back()[i].position.y < -4;
            underDebris += b.back()[i].position.y < -4;
        }
    }
    EXPECT_GE(within5cm, pieces * 75 / 100);
    EXPECT_GE(withinUnit, pieces * 95 / 100);
    EXPECT_NEAR(underDebris, underStock, 3);
    EXPECT_GT(underStock, 0);  // the fixture does throw some through
}

}  // namespace
