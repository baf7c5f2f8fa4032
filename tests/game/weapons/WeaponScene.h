#pragma once
// A tiny scene for weapon tests (see SceneTest), with a count of the copies of a template that are alive.
#include <string>

#include "tests/support/SceneTest.h"

namespace weapontest {

class WeaponScene : public rotor_test::SceneTest {
  protected:
    // Live copies of a template.
    int copies(const std::string& templ) {
        int n = 0;
        scene().forEach([&](engine::SceneObject& o) {
            if (o.alive() && o.name() == templ + "(Clone)") ++n;
        });
        return n;
    }
};

}  // namespace weapontest
