/*
 * Resolves the argument once, then sends the handler names in list order, looking the target up
 * again before each send.
 */
#include "game/flow/HandlerChain.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(HandlerChain, t) {
    t.field("target", &HandlerChain::target);
    t.field("handlers", &HandlerChain::handlers);
    t.field("argument", &HandlerChain::argument);
    t.message("Run", &HandlerChain::Run);
}

void HandlerChain::Run() {
    engine::Value arg;
    // Without an argument object, arg stays a default Value and is still passed along.
    if (engine::SceneObject* a = argument.get()) arg = a;
    for (const std::string& h : handlers) {
        engine::SceneObject* to = target.get();  // a handler may have ended the target
        if (!to) return;
        to->sendMessage(h, arg);
    }
}

}  // namespace game
