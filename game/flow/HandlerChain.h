#pragma once
// Lets one button run several screen-controller handlers in order: a button sends "Run" to this
// object, which sends each of `handlers` to `target` (with `argument` when it is set).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class HandlerChain : public engine::Component {
    ENGINE_COMPONENT(HandlerChain)
  public:
    engine::Ref<engine::SceneObject> target;
    std::vector<std::string> handlers;
    engine::Ref<engine::SceneObject> argument;

    void Run();
};

}  // namespace game
