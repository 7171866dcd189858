// CPPluginInitializer: the cross-promotion package — a zip of pictures of other apps, named by
// their package identifiers — downloaded once into the data folder's "CP Plugin" folder,
// unpacked safely (pictures only, all or nothing), refreshed weekly by its UpdateManager, and
// retried every minute of game time while the download fails.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/os/http_download.h"
#include "services/update_manager.h"

namespace vorthane {

class CPPluginInitializer : public vp::Behaviour {
public:
    // The registered instance (the first one created).
    static inline vp::Ref<CPPluginInitializer> instance;

    // The application's package identifier.
    std::string bundleID;
    // The data folder + "/CP Plugin/".
    std::string downloadDirectoryPath;
    // The cross-promotion server's base address + bundleID + ".zip".
    std::string fileToDownLoadPath;
    // downloadDirectoryPath + bundleID + ".zip".
    std::string downloadedFilePath;
    // Ad buttons take the pictures in turn instead of at random.
    bool loadInSequence = false;
    // Game seconds before a failed download is tried again.
    float timeToRecheckInSecondsIfDownloadFails = 60;
    // The package was downloaded and unpacked in this run.
    bool downloadedSuccessfully = false;
    // The weekly refresh on the same object.
    vp::Ref<UpdateManager> updateManager;

    // Reads the package identifier, finds the UpdateManager, keeps the first instance across
    // scene loads and sets up the paths.
    void awake() override;
    // Runs the weekly check when the package is there, otherwise downloads it at once.
    void onEnable() override;

    // Downloads the package again at once; the game's own "CP Plugin" folder (never a link's
    // target) is replaced by the new one once it is unpacked.
    void DeleteAndRedownload();
    // Whether the package file is in the data folder.
    bool packageExists() const;

private:
    void setUpPaths();
    void startDownload(double delay);
    vp::Routine download(double delay);
    bool unpack(const std::string& archiveFile);
};

}  // namespace vorthane
