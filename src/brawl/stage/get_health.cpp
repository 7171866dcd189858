/*
 * Trades a rewarded video for health, with the gain applied in the reward callback rather than at
 * the request.
 */
#include "brawl/stage/get_health.h"

#include "brawl/units/nc_health_system.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

void GetHealth::WatchAddForHealth() {
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "GetHealth", "health video skipped");
    if (!ads || !ads->IsRewardedVideoAvailable()) return;
    // The callback holds a reference instead of `this`: if the offer is gone when the reward
    // arrives, get() yields nullptr and nothing is added. Player and its health component are
    // checked then too.
    vp::Ref<GetHealth> self(this);
    ads->ShowRewardedVideo([self] {
        if (GetHealth* offer = self.get())
            if (offer->Player)
                if (auto* health = offer->Player->getComponent<NCHealthSystem>()) health->AddHealth(offer->AddHealth);
    });
}

VP_REGISTER(GetHealth) {
    type.base<vp::Behaviour>().VP_FIELD(Player).VP_FIELD(AddHealth).VP_FIELD(animator).VP_METHOD(WatchAddForHealth).VP_METHOD(Respawn);
}

}  // namespace vorthane
