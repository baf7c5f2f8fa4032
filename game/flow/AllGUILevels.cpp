// The level table: which scene each map is, and the arithmetic of level variants and progress.

#include "game/flow/AllGUI.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace game {

namespace {

// The ten level scenes, three level variants each, in variant order.
constexpr std::array<const char*, 10> kLevelScenes = {"Sea",       "Desert",     "ArabianCity", "Snow",
                                                      "DarkOcean", "Sea 1",      "Desert 1",    "Sea 2",
                                                      "Snow 1",    "DarkOcean 1"};

}  // namespace

int AllGUI::levelOfButton(const std::string& name) {
    for (int i = 0; i < 5; ++i)
        if (name == kLevelScenes[static_cast<std::size_t>(i)]) return i + 1;
    for (std::size_t i = 5; i < kLevelScenes.size(); ++i)
        if (name == kLevelScenes[i]) return 6;
    return 0;
}

std::string AllGUI::sceneOfVariant(int variant) {
    if (variant < 1 || variant > 30) return {};
    return kLevelScenes[static_cast<std::size_t>((variant - 1) / 3)];
}

int AllGUI::mapOfVariant(int variant) {
    if (variant < 1 || variant > 30) return 0;
    return (variant - 1) / 3 + 1;
}

int AllGUI::lockThresholdsReached(int maxLevel) {
    int k = 0;
    for (int threshold = 2; threshold <= 26; threshold += 3)
        if (maxLevel >= threshold) ++k;
    return k;
}

int AllGUI::raisedProgress(int variant, int maxLevel) {
    return std::min(std::max(variant + 1, maxLevel), 30);
}

}  // namespace game
