// CPPlugin: a cross-promotion ad button. It shows one picture of the downloaded package (in turn
// or at random) and opens that app's store page when pressed.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/raw_image.h"

namespace vorthane {

class CPPlugin : public vp::Behaviour {
public:
    // The picture, and the button object holding it (its parent).
    vp::Ref<vp::RawImage> adImage;
    vp::Ref<vp::SceneObject> adButton;
    // The package's picture files (appended to at every enabling).
    std::vector<std::string> fileNames;
    // The index of the picture shown.
    int random = 0;
    bool filesLoadedAndReady = false;

    // Finds the button (the picture's parent) and hides it.
    void awake() override;
    // With the package there: picks a picture (in turn or at random, remembered in the store),
    // shows it, and the button 0.5 s later. Without it logs "CP Plugin Not Initialized".
    void onEnable() override;
    // Hides the button.
    void onDisable() override;

    // Opens the store page of the app the shown picture is named after.
    void OpenURL();
    // Shows / hides the button, once a picture is loaded.
    void ShowAdButton();
    void HideAdButton();

private:
    vp::Routine showLater();
};

}  // namespace vorthane
