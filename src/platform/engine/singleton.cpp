/*
 * Builds one error line from a caller's name, the type's registered name and an optional note.
 */
#include "platform/engine/singleton.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vp {

void logMissingInstance(const TypeInfo* type, std::string_view who, std::string_view skipped) {
    std::string line(who);
    line += ": no ";
    // A type without registration arrives as null and is logged as "instance".
    line += type ? std::string_view(type->name) : std::string_view("instance");
    if (!skipped.empty()) {
        line += ", ";
        line += skipped;
    }
    log::error(line);
}

}  // namespace vp
