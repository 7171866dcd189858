/*
 * Each enabling scans the initializer's folder for pictures, picks one index and saves it under a
 * preference key shared by all instances, so turns continue from one ad button to the next. The
 * choice lives in random and fileNames, which OpenURL reads later to turn the shown file's name
 * into a store page. The button is hidden in awake and can't appear before a pick, because
 * ShowAdButton waits for filesLoadedAndReady.
 */
#include "services/cp_plugin.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/sdk/browser.h"
#include "services/cp_plugin_initializer.h"
#include "services/store_links.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

namespace fs = std::filesystem;

namespace {
// The extension is lower-cased before the comparison, so "a.PNG" passes while "a.jpeg" does not.
// The lambda takes unsigned char because tolower is undefined for negative values.
bool isPicture(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg";
}
}  // namespace

// A picture without a parent leaves adButton as it was set on the object.
void CPPlugin::awake() {
    if (vp::RawImage* image = adImage.get(); image && image->object()->transform().parent())
        adButton = image->object()->transform().parent()->object();
    if (vp::SceneObject* button = adButton.get()) button->setActive(false);
}

void CPPlugin::onEnable() {
    CPPluginInitializer* init = CPPluginInitializer::instance.get();
    // Either sign is enough: the flag covers a download made in this run, the file one from an
    // earlier run.
    if (!init || !(init->downloadedSuccessfully || init->packageExists())) {
        vp::log::error("CP Plugin Not Initialized");
        return;
    }
    // Errors land in ec instead of being thrown, so an unreadable folder just ends the scan.
    std::error_code ec;
    std::vector<std::string> found;
    for (auto it = fs::directory_iterator(init->downloadDirectoryPath, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec) && isPicture(it->path()))
            found.push_back(it->path().filename().string());
    std::sort(found.begin(), found.end());  // the folder's order is the file system's: made stable
    fileNames.insert(fileNames.end(), found.begin(), found.end());
    const int count = static_cast<int>(fileNames.size());
    if (count == 0) return;
    vp::PrefsStore& store = vp::prefs();
    if (init->loadInSequence) {
        // With 3 pictures, a stored 1 gives 2, and a stored 2 gives 3, which wraps to 0. The range
        // test also catches a stored index left over from a longer list.
        random = store.getInt(keys::kAdImageLoadSequence) + 1;
        if (random >= count || random < 0) random = 0;
    } else {
        random = vp::random::range(0, count);
    }
    // Saved in random mode too, so a later switch to in-turn mode carries on from this picture.
    store.setInt(keys::kAdImageLoadSequence, random);
    if (vp::RawImage* image = adImage.get())
        image->texture = (fs::path(init->downloadDirectoryPath) / fileNames[static_cast<size_t>(random)]).string();
    filesLoadedAndReady = true;
    startRoutine(showLater(), "showLater");
}

vp::Routine CPPlugin::showLater() {
    co_await vp::waitRealSeconds(0.5);
    ShowAdButton();
}

void CPPlugin::onDisable() { HideAdButton(); }

void CPPlugin::OpenURL() {
    // Before a picture is picked, random is 0 and the list is empty, so this test also stops an
    // early press.
    if (random < 0 || random >= static_cast<int>(fileNames.size())) return;
    // Only the last extension is dropped, so "com.example.game.png" gives "com.example.game" with
    // its dots intact.
    const std::string id = fs::path(fileNames[static_cast<size_t>(random)]).stem().string();
    vp::sdk::browser().open(storePageOf(id));
}

void CPPlugin::ShowAdButton() {
    if (!filesLoadedAndReady) return;
    if (vp::SceneObject* button = adButton.get()) button->setActive(true);
}

void CPPlugin::HideAdButton() {
    if (!filesLoadedAndReady) return;
    if (vp::SceneObject* button = adButton.get()) button->setActive(false);
}

VP_REGISTER(CPPlugin) {
    type.base<vp::Behaviour>()
        .VP_FIELD(adImage)
        .VP_FIELD(adButton)
        .VP_FIELD(fileNames)
        .VP_FIELD(random)
        .VP_FIELD(filesLoadedAndReady)
        .VP_METHOD(OpenURL)
        .VP_METHOD(ShowAdButton)
        .VP_METHOD(HideAdButton);
}

}  // namespace vorthane
