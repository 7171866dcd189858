/*
 * Looks floats up by linear search; the first entry with a name wins, for reading and for setting
 * alike.
 */
#include "platform/render/named_float.h"

#include "platform/reflect/registry.h"

namespace vp {

// The pointer leads into the list, so adding entries may leave it dangling.
const NamedFloat* findNamedFloat(const std::vector<NamedFloat>& list, std::string_view name) {
    for (const NamedFloat& f : list)
        if (f.name == name) return &f;
    return nullptr;
}

void setNamedFloat(std::vector<NamedFloat>& list, std::string_view name, float value) {
    for (NamedFloat& f : list)
        if (f.name == name) {
            f.value = value;
            return;
        }
    list.push_back(NamedFloat{std::string(name), value});
}

// A stored 0 is returned as 0; the fallback is for missing names.
float getNamedFloat(const std::vector<NamedFloat>& list, std::string_view name, float fallback) {
    const NamedFloat* f = findNamedFloat(list, name);
    return f ? f->value : fallback;
}

VP_REGISTER(NamedFloat) { type.VP_FIELD(name).VP_FIELD(value); }

}  // namespace vp
