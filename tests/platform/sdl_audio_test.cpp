// The device sound backend: panning and fading by the listener, clip conversion to the device
// format, and the whole model playing through SDL2_mixer on SDL's dummy driver (no sound card).
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/window/sdl_audio_backend.h"

namespace vp {
namespace {

TEST(SdlAudioMaths, PansAndFadesByTheListener) {
    const Quat facing{1, 0, 0, 0};
    const Quat turnedAround = glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0));
    struct Case {
        const char* what;
        Vec3 source;
        Vec3 listener;
        Quat rotation;
        float blend, minDistance, maxDistance;
        float left, right;
    };
    const Case cases[] = {
        {"flat ignores where it is", {400, 0, 0}, {0, 0, 0}, facing, 0, 1, 11, 1, 1},
        {"right", {0.5f, 0, 0}, {0, 0, 0}, facing, 1, 1, 11, 0, 1},
        {"left", {-0.5f, 0, 0}, {0, 0, 0}, facing, 1, 1, 11, 1, 0},
        {"half right", {0.5f, 0, 0.5f}, {0, 0, 0}, facing, 1, 1, 11, 1 - 0.70711f, 1},
        {"behind is centred", {0, 0, -0.5f}, {0, 0, 0}, facing, 1, 1, 11, 1, 1},
        {"near, inside minDistance", {0, 0, 0.9f}, {0, 0, 0}, facing, 1, 1, 11, 1, 1},
        {"halfway to maxDistance", {0, 0, 6}, {0, 0, 0}, facing, 1, 1, 11, 0.5f, 0.5f},
        {"far, beyond maxDistance", {0, 0, 50}, {0, 0, 0}, facing, 1, 1, 11, 0, 0},
        {"half blend of a far right sound", {50, 0, 0}, {0, 0, 0}, facing, 0.5f, 1, 11, 0.5f, 0.5f},
        {"relative to where the listener stands", {10, 0, 0.5f}, {10, 0, 0}, facing, 1, 1, 11, 1, 1},
        {"a turned listener hears the world's right on its left", {0.5f, 0, 0}, {0, 0, 0}, turnedAround, 1, 1, 11, 1, 0},
        {"at the listener", {0, 0, 0}, {0, 0, 0}, facing, 1, 1, 11, 1, 1},
        {"maxDistance not beyond minDistance: silent past min", {0, 0, 2}, {0, 0, 0}, facing, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        StereoGain g = spatialGain(c.source, c.listener, c.rotation, c.blend, c.minDistance, c.maxDistance);
        EXPECT_NEAR(g.left, c.left, 1e-3f) << c.what;
        EXPECT_NEAR(g.right, c.right, 1e-3f) << c.what;
    }
}

TEST(SdlAudioMaths, ConvertsPcmToTheDeviceLayout) {
    // Mono to stereo at twice the rate: both channels equal, the new frames interpolated.
    EXPECT_EQ(convertPcm({0, 1000}, 22050, 1, 44100, 2),
              (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1000, 1000}));
    // Stereo folds to mono by the average; the same layout is copied as it is, extremes intact.
    EXPECT_EQ(convertPcm({100, 300, -32768, -32768}, 44100, 2, 44100, 1), (std::vector<int16_t>{200, -32768}));
    EXPECT_EQ(convertPcm({-32768, 32767, 5, -5}, 44100, 2, 44100, 2), (std::vector<int16_t>{-32768, 32767, 5, -5}));
    // Half the rate keeps every second frame.
    EXPECT_EQ(convertPcm({0, 10, 20, 30}, 44100, 1, 22050, 1), (std::vector<int16_t>{0, 20}));
    // Lengths follow the rate: one second stays one second.
    EXPECT_EQ(convertPcm(std::vector<int16_t>(22050, 7), 22050, 1, 44100, 2).size(), 44100u * 2);
    // Nothing to convert, or no sensible layout: nothing.
    EXPECT_TRUE(convertPcm({}, 22050, 1, 44100, 2).empty());
    EXPECT_TRUE(convertPcm({1, 2}, 0, 1, 44100, 2).empty());
    EXPECT_TRUE(convertPcm({1, 2}, 22050, 0, 44100, 2).empty());
    EXPECT_TRUE(convertPcm({1, 2}, 22050, 1, 44100, 0).empty());
}

// Runs with SDL_AUDIODRIVER set as given, putting it back afterwards; the silent backend before
// and after.
class SdlAudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("SDL_AUDIODRIVER")) saved_ = v;
        engine().reset();
        audio().setBackend(nullptr);
        audio().reset();
        log::clearRecord();
        log::setOutputEnabled(false);
        clip_ = tone("drone", 1.0);
        shot_ = tone("hit", 1.0);
    }
    void TearDown() override {
        engine().reset();
        audio().setBackend(nullptr);
        audio().reset();
        log::setOutputEnabled(true);
        if (saved_) setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    static std::unique_ptr<AudioClip> tone(const char* name, double seconds) {
        std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
        auto c = std::make_unique<AudioClip>(22050, 1, std::move(samples));
        c->name = name;
        return c;
    }
    AudioSource* source(const char* name) {
        SceneObject* o = engine().createObject(name, nullptr, false);
        auto* s = o->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip_.get();
        o->setActive(true);
        return s;
    }
    std::optional<std::string> saved_;
    std::unique_ptr<AudioClip> clip_, shot_;
};

TEST_F(SdlAudioDevice, PlaysLoopsAndOneShotsThroughTheModelOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(installSdlAudio());
    auto* backend = dynamic_cast<SdlAudioBackend*>(&audio().backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_GT(backend->deviceRate(), 0);

    AudioSource* music = source("Music");
    music->loop = true;
    music->mixerGroup = "music";
    music->play();
    AudioSource* sfx = source("Sfx");
    sfx->playOneShot(shot_.get());
    sfx->playOneShot(shot_.get());  // overlaps the first on a channel of its own
    AudioSource* menu = source("Menu");
    menu->ignoreListenerPause = true;
    menu->playOneShot(shot_.get());
    EXPECT_EQ(backend->activeVoices(), 4u);
    EXPECT_EQ(backend->cachedClips(), 2u);  // the shot converted once for three plays
    EXPECT_EQ(Mix_Playing(-1), 4);

    // Per-source and group volumes reach the channel; mute silences it. Voices take the lowest
    // free channel: music 0, the shots 1 and 2, the menu click 3.
    music->volume = 0.5f;
    audio().update(0);
    backend->setGroupVolume("music", 0.5f);
    backend->setGroupVolume("", 0.5f);
    EXPECT_EQ(Mix_Volume(0, -1), 16);  // 0.5 x music 0.5 x master 0.5
    EXPECT_EQ(Mix_Volume(1, -1), 64);  // the master bus alone
    EXPECT_EQ(Mix_Volume(3, -1), 64);
    music->mute = true;
    audio().update(0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);

    // The global pause holds every channel but the one that ignores it, and the clocks stop.
    audio().setPaused(true);
    EXPECT_EQ(Mix_Paused(-1), 3);
    EXPECT_EQ(Mix_Paused(3), 0);
    audio().update(0.4);
    EXPECT_DOUBLE_EQ(music->time(), 0);
    audio().setPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);

    // Past the clips' end the one-shots are gone and the loop has started over.
    audio().update(1.25);
    EXPECT_FALSE(sfx->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.25, 1e-9);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // A clip that is gone takes its cached chunk with it.
    shot_.reset();
    audio().update(0);
    EXPECT_EQ(backend->cachedClips(), 1u);

    // The main camera is the listener.
    SceneObject* cam = engine().createObject("Camera", nullptr, false);
    cam->tag = "MainCamera";
    cam->addComponent<Camera>();
    cam->setActive(true);
    cam->transform().setPosition(Vec3(3, 0, 0));
    audio().update(0);
    EXPECT_EQ(backend->listenerPosition(), Vec3(3, 0, 0));

    audio().setBackend(nullptr);  // closes the device
    int rate = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 0);
}

TEST_F(SdlAudioDevice, WithoutADeviceStaysSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(installSdlAudio());
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&audio().backend()), nullptr);
    ASSERT_EQ(log::lines().size(), 1u);
    EXPECT_TRUE(log::contains("playing silently"));
    // The model goes on as before.
    AudioSource* s = source("Speaker");
    s->play();
    EXPECT_TRUE(s->isPlaying());

    SdlAudioBackend closed;  // never opened: plays nothing, and nothing breaks
    EXPECT_EQ(closed.startVoice(*clip_, VoiceParams{}), 0u);
    closed.advance(1);
    closed.close();
}

}  // namespace
}  // namespace vp
