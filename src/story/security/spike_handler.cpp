#include "story/security/spike_handler.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

constexpr int kSpikesChild = 2;
const vp::Vec3 kSunk{0.0f, -1.287f, 0.0f};

}  // namespace

void SpikeHandler::TaskDone() {
    for (vp::Transform* row : object()->transform().children()) {
        const auto& parts = row->children();
        if (parts.size() <= static_cast<size_t>(kSpikesChild)) {
            vp::log::error("SpikeHandler: row " + row->object()->name + " has no spikes");
            continue;
        }
        // Each row's own place: the spikes sink where they stand, whatever the trap's position.
        parts[kSpikesChild]->setLocalPosition(kSunk);
    }
}

VP_REGISTER(SpikeHandler) { type.base<vp::Behaviour>().VP_METHOD(TaskDone); }

}  // namespace vorthane
