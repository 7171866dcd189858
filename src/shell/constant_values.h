// ConstantValues: the run-wide names and flags of the additional content pack.
#pragma once

#include <string>
#include <vector>

namespace vorthane {

// The two mode objects inside the additional content, indexing ConstantValues::PrefabsNames.
enum class BundleGameObject { BeatEmUpAll = 0, Korvex = 1 };

class ConstantValues {
public:
    ConstantValues() = delete;

    // Name of the additional content pack.
    static inline std::string AssetBundleName = "assets";
    // Store key of the "content fetched on an earlier run" flag.
    static inline std::string BundleDownloadStatusKey = "Bundle Dowloaded";
    // True once the additional content is available in this run; false at every launch.
    static inline bool AssetBundleLoaded = false;
    // Names of the mode objects inside the pack, by BundleGameObject.
    static inline std::vector<std::string> PrefabsNames = {"BeatEmUpAll", "Korvex"};
};

}  // namespace vorthane
