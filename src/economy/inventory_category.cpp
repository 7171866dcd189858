/*
 * Registers the three item lists as reflected fields of the component.
 */
#include "economy/inventory_category.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(InventoryCategory) { type.base<vp::Behaviour>().VP_FIELD(weapons).VP_FIELD(apperals).VP_FIELD(accessories); }

}  // namespace vorthane
