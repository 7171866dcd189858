// vorthane_video_maker SHOT.json OUT.ogv [--content DIR] [--stills DIR]: makes one of the game's videos. The
// game's own window and renderer play the shot's scene while a camera flies along the shot's
// keys; every drawn frame, with the shot's sound, is encoded into an Ogg file (Theora, Vorbis).
// The clock is fixed per frame and the random draws seeded, so a shot always gives the same
// file. --stills writes every second's first frame as a PNG too, to look at. Needs a display (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 gives the same pictures anywhere).
//
// A shot file:
//   {"scene": 8, "width": 960, "height": 540, "frameRate": 24, "seconds": 8, "quality": 4,
//    "warmup": 30, "seed": 7, "prelude": {"scene": 0, "frames": 90}, "sound": "boss_loop", "volume": 0.8, "fadeIn": 0.6, "fadeOut": 0.8,
//    "hide": ["OpeningCutScene"], "hideInterface": true,
//    "follow": ["ArcadeModeRoot/Battle/Fighter1", "ArcadeModeRoot/Battle/Fighter2"],
//    "set": [{"object": "ArcadeModeRoot/Battle", "type": "BattleRunner", "field": "cpuLevel1", "value": 9},
//            {"object": "ArcadeModeRoot/Battle", "active": true}], "setAfterStart": true, "prefs": {"SelectedLevel": 2},
//    "camera": [{"t": 0, "position": [x, y, z], "lookAt": [x, y, z]}, ...],
//    "titles": [{"text": "VORTHANE PRISON", "from": 1, "to": 5, "size": 120, "y": 0}]}
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/driver.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/video/video_encoder.h"
#include "platform/window/ui_picture.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Key {
    double t = 0;
    vp::Vec3 position{0, 0, 0};
    vp::Vec3 lookAt{0, 0, 1};
};

struct Title {
    std::string text;
    double from = 0, to = 0;
    int size = 96;
    float y = 0;
    vp::Text* label = nullptr;
};

struct Shot {
    int scene = 0;
    int preludeScene = -1;  // played headless first, for what persists from it (the content pack)
    int preludeFrames = 0;
    vp::VideoEncoding encoding;
    double seconds = 5;
    int warmup = 30;
    uint64_t seed = 7;
    std::string sound;
    float volume = 0.8f;
    double fadeIn = 0.5, fadeOut = 0.5;
    std::vector<std::string> hide;
    std::vector<std::string> follow;  // the camera keys are relative to these objects' middle
    json set = json::array();  // fields set (or objects switched on / off) before the recording
    bool setAfterStart = false;  // the scene's first frame (its start hooks) runs before `set`
    bool hideInterface = true;
    json prefs = json::object();
    std::vector<Key> camera;
    std::vector<Title> titles;
};

int fail(const std::string& why) {
    std::fprintf(stderr, "vorthane_video_maker: %s\n", why.c_str());
    return 1;
}

vp::Vec3 vec(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

bool readShot(const std::string& path, Shot& s, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    try {
        json j = json::parse(in);
        s.scene = j.value("scene", 0);
        if (j.contains("prelude")) {
            s.preludeScene = j["prelude"].value("scene", 0);
            s.preludeFrames = j["prelude"].value("frames", 60);
        }
        s.encoding.width = j.value("width", 960);
        s.encoding.height = j.value("height", 540);
        s.encoding.frameRate = j.value("frameRate", 24);
        s.encoding.quality = j.value("quality", 4);
        s.encoding.soundQuality = j.value("soundQuality", 1);
        s.seconds = j.value("seconds", 5.0);
        s.warmup = j.value("warmup", 30);
        s.seed = j.value("seed", 7);
        s.sound = j.value("sound", "");
        s.volume = j.value("volume", 0.8f);
        s.fadeIn = j.value("fadeIn", 0.5);
        s.fadeOut = j.value("fadeOut", 0.5);
        s.hide = j.value("hide", std::vector<std::string>{});
        s.hideInterface = j.value("hideInterface", true);
        s.set = j.value("set", json::array());
        s.setAfterStart = j.value("setAfterStart", false);
        s.follow = j.value("follow", std::vector<std::string>{});
        s.prefs = j.value("prefs", json::object());
        for (const json& k : j.at("camera")) s.camera.push_back({k.at("t").get<double>(), vec(k.at("position")), vec(k.at("lookAt"))});
        for (const json& t : j.value("titles", json::array()))
            s.titles.push_back({t.at("text").get<std::string>(), t.value("from", 0.0), t.value("to", s.seconds),
                                t.value("size", 96), t.value("y", 0.0f), nullptr});
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    if (s.camera.empty()) {
        error = path + ": no camera keys";
        return false;
    }
    if (!(s.seconds > 0 && s.seconds <= 60)) {
        error = path + ": seconds must lie in (0, 60]";
        return false;
    }
    std::sort(s.camera.begin(), s.camera.end(), [](const Key& a, const Key& b) { return a.t < b.t; });
    return true;
}

// Catmull-Rom through the keys' points, at time t.
vp::Vec3 along(const std::vector<Key>& keys, double t, vp::Vec3 Key::*what) {
    if (keys.size() == 1 || t <= keys.front().t) return keys.front().*what;
    if (t >= keys.back().t) return keys.back().*what;
    size_t i = 0;
    while (i + 2 < keys.size() && t > keys[i + 1].t) ++i;
    const vp::Vec3 p1 = keys[i].*what, p2 = keys[i + 1].*what;
    const vp::Vec3 p0 = i > 0 ? keys[i - 1].*what : p1 - (p2 - p1);
    const vp::Vec3 p3 = i + 2 < keys.size() ? keys[i + 2].*what : p2 + (p2 - p1);
    const float u = static_cast<float>((t - keys[i].t) / std::max(1e-6, keys[i + 1].t - keys[i].t));
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

// Sets one field of a component of the loaded scene: {"object", "type", "field", "value"}.
bool setField(const json& entry, std::string& error) {
    const std::string path = entry.value("object", ""), typeName = entry.value("type", ""),
                      fieldName = entry.value("field", "");
    vp::SceneObject* o = vp::engine().find(path);
    if (!o) o = vp::engine().findByPath(path);  // one the scene keeps off until it is needed
    if (!o) {
        error = "no object " + path;
        return false;
    }
    if (entry.contains("active")) {
        if (!entry["active"].is_boolean()) {
            error = path + ": active is not true or false";
            return false;
        }
        o->setActive(entry["active"].get<bool>());
        return true;
    }
    for (vp::Component* c : o->getComponents<vp::Component>()) {
        const vp::TypeInfo* type = c->typeInfo();
        if (!type || type->name != typeName) continue;
        const vp::FieldInfo* field = type->field(fieldName);
        if (!field) {
            error = typeName + " has no field " + fieldName;
            return false;
        }
        const json& v = entry.at("value");
        vp::Value value = v.is_boolean()          ? vp::Value(v.get<bool>())
                          : v.is_number_integer() ? vp::Value(v.get<int64_t>())
                          : v.is_number()         ? vp::Value(v.get<double>())
                                                  : vp::Value(v.get<std::string>());
        return field->type->set(field->in(c), value, error);
    }
    error = "no " + typeName + " on " + path;
    return false;
}

float smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return static_cast<float>(x * x * (3 - 2 * x));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage = "usage: vorthane_video_maker SHOT.json OUT.ogv [--content DIR] [--stills DIR]";
    if (argc < 3 || argc % 2 == 0) return fail(usage);
    std::string content = vp::defaultContentDir(), stills;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--content") content = argv[i + 1];
        else if (option == "--stills") stills = argv[i + 1];
        else return fail(usage);
    }
    Shot shot;
    std::string error;
    if (!readShot(argv[1], shot, error)) return fail(error);
    const std::string out = argv[2];

    // A data folder of its own, thrown away afterwards: the shot starts as a fresh install.
    const fs::path data = fs::temp_directory_path() / ("vorthane-video-maker-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    vp::random::seed(shot.seed);
    vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
    vp::prefs().open(data.string());
    for (auto& [key, value] : shot.prefs.items()) {
        if (value.is_number_integer()) vp::prefs().setInt(key, value.get<int>());
        else if (value.is_number()) vp::prefs().setFloat(key, value.get<float>());
        else if (value.is_string()) vp::prefs().setString(key, value.get<std::string>());
    }
    vp::sdk::setDataDir(data.string());
    if (!vp::scenes().init(content)) return fail("cannot read the scene catalogue in " + content);
    const double dt = 1.0 / shot.encoding.frameRate;
    vp::Driver driver(dt);
    vp::installFrameSystems(driver);
    if (shot.preludeScene >= 0) {
        if (!vp::scenes().loadNow(shot.preludeScene)) return fail("cannot load scene " + std::to_string(shot.preludeScene));
        for (int i = 0; i < shot.preludeFrames; ++i) vp::engine().frame(dt);
    }
    if (!vp::scenes().loadNow(shot.scene)) return fail("cannot load scene " + std::to_string(shot.scene) + ": " +
                                                        vp::scenes().lastError());

    // A scene whose manager sets its objects up when it starts (the arcade hides its arenas) gets
    // its first frame before the shot's own settings.
    if (shot.setAfterStart) vp::engine().frame(dt);
    for (const json& entry : shot.set) {
        std::string why;
        if (!setField(entry, why)) return fail(std::string(argv[1]) + " /set: " + why);
    }

    std::unique_ptr<vp::AudioClip> sound;
    if (!shot.sound.empty()) {
        sound = vp::synth::make(shot.sound);
        if (!sound || sound->frames() == 0) return fail("no sound named " + shot.sound);
        shot.encoding.sampleRate = sound->sampleRate;
        shot.encoding.channels = sound->channels;
    } else {
        shot.encoding.sampleRate = 0;
    }
    vp::VideoEncoder encoder;
    if (!encoder.open(out, shot.encoding, error)) return fail(error);

    const int total = static_cast<int>(std::lround(shot.seconds * shot.encoding.frameRate));
    int frame = -shot.warmup;  // the frame being drawn; recording from 0
    vp::Image* cover = nullptr;
    vp::Vec3 centre{0, 0, 0};

    // The camera is placed after every behaviour has moved it, just before the picture.
    vp::engine().addSystem(vp::Phase::Render, "video_maker.camera", [&] {
        const double t = std::max(0, frame) * dt;
        for (const std::string& name : shot.hide)
            if (vp::SceneObject* o = vp::engine().find(name); o && o->activeSelf()) o->setActive(false);
        if (shot.hideInterface) {
            // The scene's own screens and whatever persists (counters, banners) stay out of the video.
            std::vector<vp::Canvas*> canvases;
            vp::Canvas::liveCanvases(canvases);
            for (vp::Canvas* c : canvases)
                if (c->isRootCanvas() && c->object()->name != "VideoMakerCanvas") c->object()->setActive(false);
        }
        if (!shot.follow.empty()) {
            // The middle of what is followed, on the ground, eased so the camera does not shake.
            vp::Vec3 sum{0, 0, 0};
            int found = 0;
            for (const std::string& name : shot.follow)
                if (vp::SceneObject* o = vp::engine().find(name)) {
                    sum += o->transform().position();
                    ++found;
                }
            if (found) {
                vp::Vec3 middle = sum / static_cast<float>(found);
                middle.y = 0;
                centre = frame <= -shot.warmup + 1 ? middle : centre + (middle - centre) * 0.08f;
            }
        }
        if (vp::Camera* cam = vp::Camera::main()) {
            vp::Transform& tr = cam->transform();
            tr.setPosition(centre + along(shot.camera, t, &Key::position));
            tr.lookAt(centre + along(shot.camera, t, &Key::lookAt));
        }
        if (!cover) {
            // The titles and the fades, on a canvas over everything.
            auto* root = vp::engine().createObject("VideoMakerCanvas");
            root->addComponent<vp::UIRect>();
            auto* canvas = root->addComponent<vp::Canvas>();
            canvas->sortOrder = 1000;
            canvas->overrideSorting = true;
            for (Title& title : shot.titles) {
                auto* o = vp::engine().createObject("Title", root);
                auto* r = o->addComponent<vp::UIRect>();
                r->sizeDelta = {1800, static_cast<float>(title.size) * 1.6f};
                r->anchoredPosition = {0, title.y};
                title.label = o->addComponent<vp::Text>();
                title.label->text = title.text;
                title.label->fontSize = title.size;
                title.label->bold = true;
                title.label->alignment = vp::TextAnchor::MiddleCenter;
            }
            auto* o = vp::engine().createObject("Cover", root);
            o->addComponent<vp::UIRect>()->stretchToParent();
            cover = o->addComponent<vp::Image>();
        }
        for (Title& title : shot.titles)
            title.label->color.a = smooth((t - title.from) / 0.5) * smooth((title.to - t) / 0.5);
        const double end = shot.seconds;
        cover->color = vp::Color{0, 0, 0, 1.0f - smooth(t / std::max(1e-3, shot.fadeIn)) * smooth((end - t) / std::max(1e-3, shot.fadeOut))};
    });

    bool failed = false;
    vp::WindowOptions window;
    window.width = shot.encoding.width;
    window.height = shot.encoding.height;
    window.vsync = false;
    window.title = "Vorthane Prison: making " + fs::path(out).filename().string();
    window.fixedFrameSeconds = dt;
    window.betweenFrames = [&] { return ++frame < total - 1; };
    window.onFrameDrawn = [&](const vp::ImagePixels& pixels) {
        if (frame < 0 || failed) return;
        if (pixels.width != shot.encoding.width || pixels.height != shot.encoding.height) {
            error = "the window is " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) +
                    ", not the shot's size (is the screen large enough?)";
            failed = true;
            return;
        }
        if (!encoder.addFrame(pixels, error)) failed = true;
        if (!stills.empty() && frame % shot.encoding.frameRate == 0) {
            vp::window::UiPicture still;
            still.width = pixels.width;
            still.height = pixels.height;
            still.rgba.resize(pixels.rgba.size());
            const size_t row = static_cast<size_t>(pixels.width) * 4;
            for (int y = 0; y < pixels.height; ++y)
                std::copy_n(pixels.rgba.data() + (pixels.height - 1 - y) * row, row, still.rgba.data() + y * row);
            fs::create_directories(stills);
            vp::window::writePicturePng(still, (fs::path(stills) / ("still" + std::to_string(frame / shot.encoding.frameRate) + ".png")).string());
        }
        if (sound && !failed) {
            // This frame's share of the sound, looped, faded with the picture.
            const int64_t rate = sound->sampleRate, ch = sound->channels;
            const int64_t from = frame * rate / shot.encoding.frameRate, to = (frame + 1) * rate / shot.encoding.frameRate;
            std::vector<int16_t> part;
            part.reserve(static_cast<size_t>((to - from) * ch));
            for (int64_t i = from; i < to; ++i) {
                const double t = static_cast<double>(i) / rate;
                const float gain = shot.volume * smooth(t / std::max(1e-3, shot.fadeIn)) *
                                   smooth((shot.seconds - t) / std::max(1e-3, shot.fadeOut));
                for (int64_t c = 0; c < ch; ++c)
                    part.push_back(static_cast<int16_t>(sound->samples()[static_cast<size_t>((i % sound->frames()) * ch + c)] * gain));
            }
            if (!encoder.addSound(part.data(), to - from, error)) failed = true;
        }
    };
    int status = vp::runWindow(window);
    vp::engine().removeSystem("video_maker.camera");
    vp::engine().reset();
    vp::removeFrameSystems();
    vp::prefs().close();
    fs::remove_all(data);
    if (status != 0) return fail("the window could not run (status " + std::to_string(status) + ")");
    if (failed) return fail(error);
    if (frame + 1 < total) return fail("the window closed after " + std::to_string(frame + 1) + " frames");
    if (!encoder.finish(error)) return fail(error);
    std::printf("%s: %d frames, %gx%g, %.1f s\n", out.c_str(), total, double(shot.encoding.width),
                double(shot.encoding.height), shot.seconds);
    return 0;
}
