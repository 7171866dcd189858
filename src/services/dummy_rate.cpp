/*
 * The registered method hands straight over to the shared review flow and keeps no state.
 */
#include "services/dummy_rate.h"

#include "platform/reflect/registry.h"
#include "services/rate_us_script.h"

namespace vorthane {

void DummyRate::RateUsNativePanel() { runStoreReviewFlow(); }

VP_REGISTER(DummyRate) { type.base<vp::Behaviour>().VP_METHOD(RateUsNativePanel); }

}  // namespace vorthane
