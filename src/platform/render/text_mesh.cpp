/*
 * Keeps each label's place in the shared live list in step with its live state, and registers the
 * fields that data may set.
 */
#include "platform/render/text_mesh.h"

#include <algorithm>

#include "platform/reflect/registry.h"

namespace vp {

TextMesh::~TextMesh() { liveListOf<TextMesh>().leave(liveSlot_); }

LiveList<TextMesh>::Walk TextMesh::liveLabels() { return liveListOf<TextMesh>().walk(); }

void TextMesh::liveChanged(bool nowLive) {
    liveListOf<TextMesh>().set(this, liveSlot_, nowLive);
}

VP_REGISTER(TextMesh) {
    type.base<Component>().VP_FIELD(text).VP_FIELD(fontSize).VP_FIELD(color).VP_FIELD(anchor);
}

}  // namespace vp
