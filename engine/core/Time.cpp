/*
 * Sets the scale in the shared clock state; zero is accepted, NaN is not.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace engine {

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) return;
    s.timeScale = scale;
}

}  // namespace engine
