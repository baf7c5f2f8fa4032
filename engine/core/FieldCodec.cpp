#include "engine/core/FieldCodec.h"

namespace engine::detail {

std::string typeNameOf(const nlohmann::json& j) {
    return j.type_name();
}

}  // namespace engine::detail
