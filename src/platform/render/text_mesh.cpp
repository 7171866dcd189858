#include "platform/render/text_mesh.h"

#include <algorithm>

#include "platform/reflect/registry.h"

namespace vp {

namespace {
std::vector<TextMesh*>& labels() {
    // Never freed: components may outlive static destruction order.
    static auto* list = new std::vector<TextMesh*>;
    return *list;
}
void forget(TextMesh* t) {
    auto& list = labels();
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}
}  // namespace

TextMesh::~TextMesh() { forget(this); }

const std::vector<TextMesh*>& TextMesh::liveLabels() { return labels(); }

void TextMesh::liveChanged(bool nowLive) {
    forget(this);
    if (nowLive) labels().push_back(this);
}

VP_REGISTER(TextMesh) {
    type.base<Component>().VP_FIELD(text).VP_FIELD(fontSize).VP_FIELD(color).VP_FIELD(anchor);
}

}  // namespace vp
