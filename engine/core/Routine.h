#pragma once
// Timed routines on C++20 coroutines. A routine belongs to the component that started it and ends with it
// or with the scene:
//
//   engine::Routine AllGUI::Fail() {
//       co_await engine::waitSeconds(2);        // scaled time: stands still at time scale 0
//       co_await engine::waitRealSeconds(0.5f);  // real time
//       co_await engine::nextFrame();
//   }
//   startRoutine(Fail());
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Routine {
  public:
    struct promise_type {
        enum class Wait { None, Scaled, Real, Frame, Until };
        Wait wait = Wait::None;
        double wakeAt = 0;
        long frame = 0;
        std::function<bool()> until;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // True when a suspended routine may go on now.
    static bool ready(const promise_type& p);

  private:
    Handle h_;
};

struct WaitAwaiter {
    Routine::promise_type::Wait kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled time (does not advance while the time scale is 0).
inline WaitAwaiter waitSeconds(float seconds) {
    return {Routine::promise_type::Wait::Scaled, seconds, {}};
}
// Waits `seconds` of real time.
inline WaitAwaiter waitRealSeconds(float seconds) {
    return {Routine::promise_type::Wait::Real, seconds, {}};
}
// Waits until the next frame's routine step.
inline WaitAwaiter nextFrame() {
    return {Routine::promise_type::Wait::Frame, 0, {}};
}
// Waits until `pred` is true (checked once per frame).
inline WaitAwaiter waitUntil(std::function<bool()> pred) {
    return {Routine::promise_type::Wait::Until, 0, std::move(pred)};
}

}  // namespace engine
