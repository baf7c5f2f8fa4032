#include "TouchWorld.h"

namespace touchtest {

ENGINE_DEFINE_COMPONENT(Driver, t) {}

}  // namespace touchtest
