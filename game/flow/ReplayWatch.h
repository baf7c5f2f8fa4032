#pragma once
// The "WATCH" buttons of the complete and failed panels ask the program to play the mission just flown
// again from its replay. The program installs the handler; without one (tests, tools) a press does
// nothing.
#include <functional>

namespace game {

class ReplayWatch {
  public:
    static void setHandler(std::function<void()> h) { handler() = std::move(h); }
    // Asks for the last mission's replay to be watched.
    static void request() {
        if (handler()) handler()();
    }

  private:
    static std::function<void()>& handler() {
        static std::function<void()> h;
        return h;
    }
};

}  // namespace game
