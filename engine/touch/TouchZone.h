#pragma once
// One on-screen touch zone of the touch-control layer and its state in this frame.
#include "engine/render/Draw2D.h"

namespace engine {

class TouchZone {
  public:
    TouchZone() = default;  // the empty zone: no id, never pressed

    int id() const { return id_; }
    bool empty() const { return id_ < 0; }
    // Held by a touch in this frame, or pressed and released again within the frame (a tap shorter
    // than a frame counts once, in that frame).
    bool pressed() const { return pressed_; }
    // Still held at the end of this frame.
    bool held() const { return held_; }
    // Went down and up within this frame.
    bool tapped() const { return tapped_; }
    bool justPressed() const { return pressed_ && !wasPressed_; }
    bool justReleased() const { return !pressed_ && wasPressed_; }
    // Where it is on screen, in pixels with the origin at the bottom left.
    const Rect& screenRect() const { return rect_; }

  private:
    friend class TouchController;
    int id_ = -1;
    Rect rect_;
    bool held_ = false, tapped_ = false, pressed_ = false, wasPressed_ = false;
};

}  // namespace engine
