/*
 * Registers the content pack's mode enum and its shared static names and flag with the reflection
 * registry.
 */
#include "shell/constant_values.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(BundleGameObject) {
    type.VP_ENUM(BeatEmUpAll).VP_ENUM(Korvex);
}

VP_REGISTER(ConstantValues) {
    type.VP_STATIC(AssetBundleName)
        .VP_STATIC(BundleDownloadStatusKey)
        .VP_STATIC(AssetBundleLoaded)
        .VP_STATIC(PrefabsNames);
}

}  // namespace vorthane
