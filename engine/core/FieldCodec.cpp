#include "engine/core/FieldCodec.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>
#include <string>

namespace engine {

FieldRange defaultRange(std::string_view fieldName) {
    std::string name(fieldName);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    // Named exceptions first. A seed picks a random sequence: any integer does.
    if (name == "seed") return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // Things that drive, sail, walk or hover along a route, in units a second (trucks drive 8,
    // helicopters 20): faster, they would pass their waypoints and leave the map.
    if (name == "movespeed") return {0, 200};
    // Then by kind. Times, in seconds, up to an hour ("LifeTime" is a time, not a health; a particle's
    // energy is its life in seconds; a fire rate is the seconds between shots).
    if (has("time") || has("interval") || has("rate") || has("delay") || has("duration") || has("seconds") ||
        has("energy") || name == "length")
        return {0, 3600};
    // Speeds, linear or turning, in units or degrees a second (guided missiles reach a few thousand).
    if (has("speed") || has("velocity")) return {-20000, 20000};
    // Forces and pushes.
    if (has("force") || has("torque")) return {-100000, 100000};
    // Hit points and health.
    if (name == "hp" || has("health") || name == "life") return {0, 1000000};
    // Fractions; colours, which may brighten a little past white (a button under the pointer).
    if (has("alpha") || name == "fillamount" || name == "spatialblend") return {0, 1};
    if (has("colour") || has("color")) return {0, 10};
    // Everything else: distances, sizes, positions and angles in world units, counts, indexes and kinds;
    // well within what a float holds exactly enough and an int holds when added up.
    return {-100000, 100000};
}

}  // namespace engine

namespace engine::detail {

std::string typeNameOf(const nlohmann::json& j) {
    return j.type_name();
}

std::string outOfRange(double value, const FieldRange& range) {
    std::ostringstream out;
    // Seven significant digits: 100000 prints in full, while 12345678 becomes 1.234568e+07.
    out.precision(7);
    out << "must be between " << range.min << " and " << range.max << " (found " << value << ")";
    return out.str();
}

}  // namespace engine::detail
