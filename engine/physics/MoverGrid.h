#pragma once
// The bodies that moved in a step, in a grid, for the sweeps of fast bodies and projectiles to look up.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Broadphase.h"

namespace engine {

// The bodies that moved in a step, by the layers of their colliders, in a grid of their broadphase
// boxes: a fast body's sweep looks only at movers on layers it can meet, near its path, so a crowd of
// bodies that pass through each other costs it nothing. The grid is one sorted array of (cell, mover)
// entries, filled and sorted before the first look, so that filling it allocates nothing per cell. A
// handful of movers is simply read through in a row: that gives the same answer for less than the
// grid's sort and searches cost.
class MoverGrid {
  public:
    // A body that moved, with its broadphase proxy; its box and layers are read at the first look.
    void add(RigidBody* b, const btDbvtProxy* proxy) {
        added_.push_back({b, proxy});
        read_ = filled_ = false;
    }
    // Movers with a collider on one of `layers` whose box meets [mn, mx], in the order they were added.
    void find(const btVector3& mn, const btVector3& mx, std::uint32_t layers, std::vector<RigidBody*>& out) {
        if (!read_) read();
        const btDbvtVolume query = btDbvtVolume::FromMM(mn, mx);
        layers &= present_;
        if (!layers) return;
        if (movers_.size() <= kReadThrough) {
            for (const Mover& m : movers_)
                if ((m.layers & layers) && Intersect(m.box, query)) out.push_back(m.body);
            return;
        }
        if (!filled_) fill();
        ++stamp_;
        found_.clear();
        auto consider = [&](int index) {
            if (seen_[std::size_t(index)] == stamp_) return;
            seen_[std::size_t(index)] = stamp_;
            if (Intersect(movers_[std::size_t(index)].box, query)) found_.push_back(index);
        };
        // The entries whose keys lie in [from, to).
        auto range = [&](std::uint64_t from, std::uint64_t to, auto fn) {
            auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{from, 0});
            for (; it != entries_.end() && it->key < to; ++it) fn(it->mover);
        };
        const Cell lo = cellOf(mn), hi = cellOf(mx);
        const long span = long(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
        for (std::uint32_t left = layers; left; left &= left - 1) {
            const int layer = std::countr_zero(left);
            if (span > 512) {  // a huge box: every mover of the layer
                range(std::uint64_t(layer) << 58, std::uint64_t(layer + 1) << 58, consider);
            } else {
                for (int x = lo.x; x <= hi.x; ++x)
                    for (int y = lo.y; y <= hi.y; ++y)
                        for (int z = lo.z; z <= hi.z; ++z) {
                            const std::uint64_t k = key(layer, {x, y, z});
                            range(k, k + 1, consider);
                        }
            }
        }
        for (auto [layer, i] : big_)
            if (layers >> layer & 1u) consider(i);
        std::sort(found_.begin(), found_.end());
        for (int i : found_) out.push_back(movers_[std::size_t(i)].body);
    }
    void setCell(float size) { cell_ = std::max(size, 1.0f); }
    // Room for `n` movers, so that adding them grows nothing.
    void reserve(std::size_t n) { added_.reserve(n); }

  private:
    // Up to this many movers, a look reads them all.
    static constexpr std::size_t kReadThrough = 64;
    struct Cell {
        int x, y, z;
    };
    struct Mover {
        RigidBody* body;
        btDbvtVolume box;
        std::uint32_t layers;
    };
    struct Entry {
        std::uint64_t key;
        int mover;
        bool operator<(const Entry& o) const { return key != o.key ? key < o.key : mover < o.mover; }
    };
    // Every mover's box (as the broadphase holds it now) and the layers of its colliders.
    void read() {
        movers_.clear();
        movers_.reserve(added_.size());
        present_ = 0;
        for (auto [body, proxy] : added_) {
            const btDbvtVolume* box = treeBox(proxy);
            if (!box) continue;
            std::uint32_t layers = 0;
            for (Collider* c : body->impl()->children) layers |= 1u << (colliderLayer(c) & 31);
            present_ |= layers;
            movers_.push_back({body, *box, layers});
        }
        read_ = true;
    }
    // The cells of every mover's box, sorted.
    void fill() {
        entries_.clear();
        big_.clear();
        seen_.assign(movers_.size(), 0);
        stamp_ = 0;
        for (std::size_t index = 0; index < movers_.size(); ++index) {
            const Mover& m = movers_[index];
            const Cell lo = cellOf(m.box.Mins()), hi = cellOf(m.box.Maxs());
            const bool big = hi.x - lo.x > 3 || hi.y - lo.y > 3 || hi.z - lo.z > 3;
            for (std::uint32_t layers = m.layers; layers; layers &= layers - 1) {
                const int layer = std::countr_zero(layers);
                if (big) {
                    big_.push_back({layer, int(index)});
                    continue;
                }
                for (int x = lo.x; x <= hi.x; ++x)
                    for (int y = lo.y; y <= hi.y; ++y)
                        for (int z = lo.z; z <= hi.z; ++z)
                            entries_.push_back({key(layer, {x, y, z}), int(index)});
            }
        }
        std::sort(entries_.begin(), entries_.end());
        filled_ = true;
    }
    Cell cellOf(const btVector3& p) const {
        // A position gone NaN (a body flung past what a float holds) goes to the far corner, away from
        // everything, rather than into an integer it cannot be.
        auto c = [&](btScalar v) {
            const float q = float(v) / cell_;
            return int(std::floor(q == q ? std::clamp(q, -1.0e6f, 1.0e6f) : 1.0e6f));
        };
        return {c(p.x()), c(p.y()), c(p.z())};
    }
    static std::uint64_t key(int layer, Cell c) {
        auto part = [](int v) { return std::uint64_t(std::uint32_t(v + (1 << 20)) & 0xFFFFFu); };
        return std::uint64_t(layer) << 58 | part(c.x) << 40 | part(c.y) << 20 | part(c.z);
    }
    float cell_ = 8;
    std::uint32_t present_ = 0;
    bool read_ = false, filled_ = false;
    std::vector<std::pair<RigidBody*, const btDbvtProxy*>> added_;
    std::vector<Entry> entries_;            // (cell, mover), sorted by cell
    std::vector<std::pair<int, int>> big_;  // (layer, mover) for boxes over many cells
    std::vector<Mover> movers_;
    std::vector<std::uint32_t> seen_;
    std::vector<int> found_;
    std::uint32_t stamp_ = 0;
};

}  // namespace engine
