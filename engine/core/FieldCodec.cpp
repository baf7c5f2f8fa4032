/*
 * Builds the wording for field errors.
 */
#include "engine/core/FieldCodec.h"

#include <sstream>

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
