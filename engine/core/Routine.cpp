/*
 * Holds both halves of a wait: await_suspend records in the promise what the routine waits for,
 * and ready tests that record when the scene's routine step asks whether to resume.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.until = std::move(until);
    const auto& t = Time::state();
    switch (kind) {
        case Routine::promise_type::Wait::Scaled:
            // The deadline is absolute: at time 10, a wait of 2 seconds sets 12.
            p.wakeAt = t.time + seconds;
            break;
        case Routine::promise_type::Wait::Real:
            p.wakeAt = t.realTime + seconds;
            break;
        case Routine::promise_type::Wait::Frame:
            p.frame = t.frameCount;
            break;
        default:
            break;
    }
}

bool Routine::ready(const promise_type& p) {
    const auto& t = Time::state();
    // Absorbs rounding in summed frame times: a wait until 2.0 already ends at 1.9999995.
    constexpr double eps = 1e-6;
    switch (p.wait) {
        case promise_type::Wait::None:
            return true;
        case promise_type::Wait::Scaled:
            return t.time + eps >= p.wakeAt;
        case promise_type::Wait::Real:
            return t.realTime + eps >= p.wakeAt;
        case promise_type::Wait::Frame:
            // Strictly greater, so a wait recorded in frame 7 does not end before frame 8.
            return t.frameCount > p.frame;
        case promise_type::Wait::Until:
            return !p.until || p.until();
    }
    return true;
}

}  // namespace engine
