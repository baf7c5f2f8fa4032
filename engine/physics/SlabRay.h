#pragma once
// Where a ray enters axis-aligned boxes, as a fraction of the ray clipped to [0, 1], or 2 when it misses:
// the slab test. Along each axis the smaller of the fractions at a box's two sides is where the ray crosses
// its nearer side; the ray is in the box from the greatest of those to the least of the others. The fast
// forms work the three axes out side by side (SSE2 where the build has it); the reference forms are the
// plain loop, which gives the same fractions for every ray whose start and inverse direction are finite.
//
// A box is its corners as four floats each (x, y, z and one that is read and ignored), as Bullet keeps them.
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

class SlabRay {
  public:
    // `from` and `inv` (the inverse of the ray's direction, from start to end) hold x, y and z.
    SlabRay(const float* from, const float* inv) {
        for (int k = 0; k < 3; ++k) {
            from_[k] = from[k];
            inv_[k] = inv[k];
        }
#if defined(__SSE2__)
        from4_ = _mm_setr_ps(from[0], from[1], from[2], 0);
        inv4_ = _mm_setr_ps(inv[0], inv[1], inv[2], 0);
#endif
    }

    float entry(const float* lo, const float* hi) const {
#if defined(__SSE2__)
        const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(lo), from4_), inv4_);
        const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(hi), from4_), inv4_);
        const __m128 enter = _mm_min_ps(a, b), leave = _mm_max_ps(a, b);
        // The greatest entry and least exit of the x, y and z lanes, with the ray's own 0 and 1.
        __m128 t0 = _mm_max_ss(_mm_max_ss(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(3, 2, 0, 1))),
                               _mm_movehl_ps(enter, enter));
        __m128 t1 = _mm_min_ss(_mm_min_ss(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(3, 2, 0, 1))),
                               _mm_movehl_ps(leave, leave));
        t0 = _mm_max_ss(t0, _mm_setzero_ps());
        t1 = _mm_min_ss(t1, _mm_set_ss(1));
        const float t = _mm_cvtss_f32(t0);
        return t > _mm_cvtss_f32(t1) ? 2.0f : t;
#else
        return entryReference(lo, hi);
#endif
    }

    // The entries of two boxes at once (the two children of a box).
    void entries(const float* loV, const float* hiV, const float* loW, const float* hiW, float& tv,
                 float& tw) const {
#if defined(__SSE2__)
        __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(loV), from4_), inv4_);
        __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(hiV), from4_), inv4_);
        const __m128 enterV = _mm_min_ps(a, b), leaveV = _mm_max_ps(a, b);
        a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(loW), from4_), inv4_);
        b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(hiW), from4_), inv4_);
        const __m128 enterW = _mm_min_ps(a, b), leaveW = _mm_max_ps(a, b);
        // Exits negated, so that one greatest-of serves entries and exits: lanes (entry v, entry w, -exit
        // v, -exit w) per axis, then over the axes and the ray's own 0 and 1.
        const __m128 sign = _mm_set1_ps(-0.0f);
        const __m128 enters01 = _mm_unpacklo_ps(enterV, enterW), enters2 = _mm_unpackhi_ps(enterV, enterW);
        const __m128 exits01 = _mm_unpacklo_ps(_mm_xor_ps(leaveV, sign), _mm_xor_ps(leaveW, sign));
        const __m128 exits2 = _mm_unpackhi_ps(_mm_xor_ps(leaveV, sign), _mm_xor_ps(leaveW, sign));
        const __m128 x = _mm_movelh_ps(enters01, exits01), y = _mm_movehl_ps(exits01, enters01);
        const __m128 z = _mm_movelh_ps(enters2, exits2);
        const __m128 m = _mm_max_ps(_mm_max_ps(x, y), _mm_max_ps(z, _mm_setr_ps(0, 0, -1, -1)));
        const __m128 exits = _mm_xor_ps(_mm_movehl_ps(m, m), sign);
        const __m128 missed = _mm_cmpgt_ps(m, exits);
        const __m128 t = _mm_or_ps(_mm_and_ps(missed, _mm_set1_ps(2)), _mm_andnot_ps(missed, m));
        tv = _mm_cvtss_f32(t);
        tw = _mm_cvtss_f32(_mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1)));
#else
        entriesReference(loV, hiV, loW, hiW, tv, tw);
#endif
    }

    // The plain slab test, one axis after another.
    float entryReference(const float* lo, const float* hi) const {
        float t0 = 0, t1 = 1;
        for (int k = 0; k < 3; ++k) {
            const float a = (lo[k] - from_[k]) * inv_[k], b = (hi[k] - from_[k]) * inv_[k];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return t0 > t1 ? 2.0f : t0;
    }
    void entriesReference(const float* loV, const float* hiV, const float* loW, const float* hiW, float& tv,
                          float& tw) const {
        tv = entryReference(loV, hiV);
        tw = entryReference(loW, hiW);
    }

  private:
    float from_[3], inv_[3];
#if defined(__SSE2__)
    __m128 from4_, inv4_;
#endif
};

}  // namespace engine
