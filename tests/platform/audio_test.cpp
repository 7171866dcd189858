// Audio: synthesised clips by name, sources that keep real time, the global pause, the start
// counts the driver reads, and sources that only play when enabled on an active object.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/audio/synth.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"

namespace vp {
namespace {

// Times a clip's signal crosses zero per second: a rough pitch.
double crossingsPerSecond(const AudioClip& c, double from, double to) {
    // The window is given in seconds and turned into sample indices, with its end cut to the
    // samples there are. One sample is taken as one frame, so the times fit a mono clip.
    size_t a = static_cast<size_t>(from * c.sampleRate), b = std::min(c.samples().size(), static_cast<size_t>(to * c.sampleRate));
    int n = 0;
    // Starts at a + 1 because each step looks back one sample. Zero counts as not negative, so
    // silence has no crossings. A plain tone crosses twice per cycle, so 440 Hz gives about 880.
    for (size_t i = a + 1; i < b; ++i)
        if ((c.samples()[i - 1] < 0) != (c.samples()[i] < 0)) ++n;
    return n / (to - from);
}

// At 1000 mono samples per second, one sample is one millisecond: 0.5 s makes 500 zeros. The name
// matters as much as the length, since play counts and playingName are looked up by it.
std::unique_ptr<AudioClip> silentClip(const char* name, double seconds) {
    auto c = std::make_unique<AudioClip>(1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
    c->name = name;
    return c;
}

// Gives each test an emptied engine, a silent backend and fresh play counts. Sounds move on only
// when a test runs engine frames, so positions can be checked exactly without a sound device.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        resources().clear();
        audio().setBackend(std::make_unique<SilentAudioBackend>());
        audio().reset();
        installAudio();
        // The record is emptied so that log checks see this test's lines alone. Turning output off
        // does not stop recording: tests still find messages with log::contains.
        log::clearRecord();
        log::setOutputEnabled(false);
        second_ = silentClip("second", 1.0);
        half_ = silentClip("half", 0.5);
    }
    void TearDown() override {
        engine().reset();
        audio().reset();
        // The audio system has to be taken out by name because an engine reset leaves it
        // installed. Tests that reset the engine inside a loop rely on that: their sounds still
        // advance without another installAudio().
        engine().removeSystem("audio");
        resources().clear();
        log::setOutputEnabled(true);
    }
    // With playOnAwake set and an active parent, the source comes back already playing, with one
    // start counted. The pointer belongs to the engine's object, so it must not be used after
    // engine().reset().
    AudioSource* source(AudioClip* clip, bool playOnAwake = false, SceneObject* parent = nullptr) {
        // Configured before it comes on, as a scene file does.
        SceneObject* o = engine().createObject("Speaker", parent, false);
        auto* s = o->addComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->clip = clip;
        o->setActive(true);
        return s;
    }
    void frames(int n, double dt) {
        for (int i = 0; i < n; ++i) engine().frame(dt);
    }
    // Runs the stages of loading in order: parse, build, adopt, activate. A failure in either of
    // the first two fills the error and returns before any root joins the active scene. Roots are
    // activated together, once all are adopted.
    bool build(const std::string& text, SceneError& error) {
        nlohmann::json doc;
        if (!parseSceneJson(text, "test.json", doc, error)) return false;
        std::vector<SceneObject*> roots;
        if (!buildScene(doc, "test.json", roots, error)) return false;
        for (SceneObject* r : roots) engine().adoptRoot(r, engine().activeScene());
        engine().activateRoots(roots);
        return true;
    }
    // The fixture owns the clips and hands out raw pointers. As members they outlive TearDown(),
    // which resets the engine and its sources first.
    std::unique_ptr<AudioClip> second_, half_;
};

TEST(AudioClipTest, LazySamplesAreMadeOnceOnFirstUseAndKeepTheClipsLength) {
    int calls = 0;
    AudioClip clip(22050, 2, 3, [&calls] {
        ++calls;
        return std::vector<int16_t>{1, 2, 3, 4};  // two frames short: padded to three
    });
    EXPECT_EQ(clip.frames(), 3);
    EXPECT_DOUBLE_EQ(clip.length(), 3.0 / 22050);
    EXPECT_EQ(calls, 0);  // the length never makes the samples
    // Three frames of two channels need six values. The maker gives four, which is two frames, so
    // the third frame is filled with zeros.
    EXPECT_EQ(clip.samples(), (std::vector<int16_t>{1, 2, 3, 4, 0, 0}));
    // A second read must reuse the samples made by the first, so the maker's count stays at one.
    clip.samples();
    EXPECT_EQ(calls, 1);
    // A synthesised clip says its length before its samples are made, and the two agree.
    auto blast = synth::make("blast");
    const int64_t frames = blast->frames();
    // Samples count single values and frames count one value per channel, so equal numbers also
    // show that this clip is mono.
    EXPECT_EQ(static_cast<int64_t>(blast->samples().size()), frames);
}

TEST(AudioSynth, EveryNamedClipIsAudibleRepeatableAndOfItsKind) {
    std::map<std::string, std::unique_ptr<AudioClip>> clips;
    for (const std::string& name : synth::names()) {
        SCOPED_TRACE(name);
        // Each clip stays in the map, so the checks after the loop reuse it instead of
        // synthesising it again.
        auto& a = clips[name] = synth::make(name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->sampleRate, synth::kSampleRate);
        EXPECT_EQ(a->name, name);
        int peak = 0;
        // Widened to int before abs, because the lowest 16-bit value, -32768, has no positive
        // 16-bit counterpart. The limit of 3000 is about 9% of full scale.
        for (int16_t s : a->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000);
        // Notes end on a release, never on a click.
        EXPECT_LT(std::abs(static_cast<int>(a->samples().back())), 1500);
    }
    // The same sound every run (noise included).
    EXPECT_EQ(synth::make("blast")->samples(), clips["blast"]->samples());
    struct Length { const char* name; double min, max; };
    for (const Length& l : {Length{"click", 0.01, 0.1}, Length{"thump", 0.1, 0.4}, Length{"alarm_", 0.5, 2},
                            Length{"unlock", 0.3, 1.2}, Length{"menu_loop", 3, 10}, Length{"gameplay_loop", 3, 10}}) {
        // Indexing the map with a missing name inserts a null clip, so this check has to come
        // before the length is read through the pointer.
        ASSERT_TRUE(clips[l.name]) << l.name;
        EXPECT_GE(clips[l.name]->length(), l.min) << l.name;
        EXPECT_LE(clips[l.name]->length(), l.max) << l.name;
    }
    // A click is a high blip, a thump a low hit; the siren changes tone between its halves.
    EXPECT_GT(crossingsPerSecond(*clips["click"], 0, 0.03), 5 * crossingsPerSecond(*clips["thump"], 0.02, 0.2));
    const AudioClip& alarm = *clips["alarm_"];
    // Both windows last 0.26 s and leave out the stretch around 0.3 s, so neither mixes the two
    // tones. A gap of 200 crossings per second is about 100 Hz.
    EXPECT_GT(std::abs(crossingsPerSecond(alarm, 0.02, 0.28) - crossingsPerSecond(alarm, 0.32, 0.58)), 200);
    EXPECT_FALSE(synth::has("no_such_sound"));
    EXPECT_EQ(synth::make("no_such_sound"), nullptr);
}

TEST_F(AudioTest, SceneFilesNameClipsAsAssetsAndUnknownNamesAreRefused) {
    SceneError error;
    ASSERT_TRUE(build(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource", "fields": {
        "clip": {"asset": "menu_loop"}, "loop": true, "volume": 0.5, "spatialBlend": 1, "mixerGroup": "Music"}}]}]})",
                      error)) << error.text();
    auto* s = engine().find("Music")->getComponent<AudioSource>();
    ASSERT_NE(s->clip.get(), nullptr);
    EXPECT_EQ(s->clip->name, "menu_loop");
    // Loading the same name again must return the very same clip object, not an equal copy.
    EXPECT_EQ(s->clip.get(), resources().loadAsset(*registry().find("AudioClip"), "menu_loop"));  // shared
    EXPECT_TRUE(s->isPlaying());  // play on awake is on by default
    EXPECT_EQ(audio().playCount("menu_loop"), 1);
    EXPECT_EQ(audio().playingName(s), "menu_loop");

    EXPECT_FALSE(build(R"({"objects": [{"components": [{"type": "AudioSource", "fields": {"clip": {"asset": "kazoo"}}}]}]})",
                       error));
    // The location is a path into the JSON document: first object, first component, its clip
    // field. It points at the field at fault, not just at the file.
    EXPECT_EQ(error.location, "/objects/0/components/0/fields/clip");
    EXPECT_TRUE(log::contains("No audio clip named \"kazoo\""));
    // Asked for directly, an unknown name gives null. It is the scene builder that turns this into
    // a refusal.
    EXPECT_EQ(resources().loadAsset(*registry().find("AudioClip"), "kazoo"), nullptr);
}

// Position grows by frame time times pitch, whatever the engine's time scale. Half pitch over
// three frames gives 3 * 0.25 * 0.5 = 0.375. A loop wraps 1.25 s to 0.25, while a finished sound
// goes back to 0.
TEST_F(AudioTest, PlaybackKeepsRealTimeAndStopsAtTheClipsEnd) {
    struct Case {
        const char* what;
        bool loop;
        float pitch, timeScale;
        int frames;  // of 0.25 s
        bool playing;
        double time;
    };
    const Case cases[] = {
        {"part way", false, 1, 1, 3, true, 0.75},
        {"at the end", false, 1, 1, 4, false, 0},
        {"looping wraps", true, 1, 1, 5, true, 0.25},
        {"double pitch ends early", false, 2, 1, 2, false, 0},
        {"half pitch", false, 0.5f, 1, 3, true, 0.375},
        {"time scale 0 changes nothing", false, 1, 0, 3, true, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an emptied engine, so the source of the row before cannot sound
        // alongside this one.
        engine().reset();
        engine().setTimeScale(c.timeScale);
        AudioSource* s = source(second_.get());
        s->loop = c.loop;
        s->pitch = c.pitch;
        s->play();
        frames(c.frames, 0.25);
        EXPECT_EQ(s->isPlaying(), c.playing);
        EXPECT_NEAR(s->time(), c.time, 1e-9);
        EXPECT_EQ(audio().playingName(s), c.playing ? "second" : "");
    }
}

TEST_F(AudioTest, GlobalPauseFreezesSourcesButNotThoseThatIgnoreIt) {
    AudioSource* music = source(second_.get());
    // Both sources share one clip, yet each keeps its own position. That is what lets one be held
    // while the other runs on.
    AudioSource* click = source(second_.get());
    click->ignoreListenerPause = true;
    music->play();
    click->play();
    frames(1, 0.25);
    audio().setPaused(true);
    frames(2, 0.25);
    EXPECT_NEAR(music->time(), 0.25, 1e-9);
    EXPECT_TRUE(music->isPlaying());  // held, still playing
    EXPECT_NEAR(click->time(), 0.75, 1e-9);
    // A start under the pause counts and waits.
    music->play();
    // Counts go by clip name, not by source: one start from click and two from music make three.
    EXPECT_EQ(audio().playCount("second"), 3);
    frames(1, 0.25);
    // The restart put the position back to 0, and the frame just run did not move it because the
    // global pause still holds.
    EXPECT_NEAR(music->time(), 0, 1e-9);
    audio().setPaused(false);
    frames(1, 0.25);
    EXPECT_NEAR(music->time(), 0.25, 1e-9);
    // The application's own pause leaves sound running.
    engine().setApplicationPaused(true);
    frames(1, 0.25);
    EXPECT_NEAR(music->time(), 0.5, 1e-9);
}

TEST_F(AudioTest, SourcesThatAreOffNeitherPlayNorCountNorLog) {
    struct Case {
        const char* what;
        // A plain function pointer is enough here, since the lambdas in the table capture nothing.
        void (*switchOff)(AudioSource*);
    };
    const Case cases[] = {
        {"disabled", [](AudioSource* s) { s->setEnabled(false); }},
        {"inactive object", [](AudioSource* s) { s->object()->setActive(false); }},
        {"inactive parent", [](AudioSource* s) { s->object()->transform().parent()->object()->setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().reset();
        audio().reset();
        log::clearRecord();
        // The source sits under an active parent and plays on awake, so it is really sounding when
        // it is switched off. The third row needs the parent to switch off from above.
        AudioSource* s = source(second_.get(), true, engine().createObject("Parent"));
        c.switchOff(s);
        s->play();
        s->playOneShot(half_.get(), 1);
        // A null clip is normally logged, as the one-shot test shows. On a source that is off, the
        // call must return before that message.
        s->playOneShot(nullptr, 1);
        frames(1, 0.1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(audio().playCount("second"), 1);  // only the play on awake, before switching off
        EXPECT_EQ(audio().playCount("half"), 0);
        EXPECT_TRUE(log::lines().empty());
        // Switching off has to release the voice that play on awake started, not merely report the
        // source as silent.
        EXPECT_EQ(audio().backend().activeVoices(), 0u);
    }
}

TEST_F(AudioTest, SwitchingASourceOffStopsItAndComingBackPlaysOnAwakeAgain) {
    AudioSource* s = source(second_.get(), true);
    EXPECT_TRUE(s->isPlaying());
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0, 1e-9);
    s->object()->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = false;
    s->object()->setActive(true);
    EXPECT_FALSE(s->isPlaying());
    // The first activation and the re-enabling count one each. Coming back with playOnAwake off
    // adds none.
    EXPECT_EQ(audio().playCount("second"), 2);
    s->play();
    // Destroyed while it sounds. After the next frame neither its voice in the backend nor its
    // entry in the source list may remain.
    engine().destroy(s->object());
    frames(1, 0.1);
    EXPECT_EQ(audio().backend().activeVoices(), 0u);
    EXPECT_TRUE(audio().sources().empty());
}

TEST_F(AudioTest, OneShotsOverlapTheMainClipAndStopWithIt) {
    AudioSource* s = source(second_.get());
    // Looping keeps the main voice alive past the clip's one second, so the voices that end
    // further down can only be the one-shots.
    s->loop = true;
    s->play();
    s->playOneShot(half_.get(), 0.5f);
    s->playOneShot(half_.get(), 1);
    EXPECT_EQ(s->clip.get(), second_.get());  // a one-shot leaves the main clip alone
    EXPECT_EQ(audio().playCount("half"), 2);
    // One voice for the main clip and one for each one-shot, even though the two share a clip.
    EXPECT_EQ(audio().backend().activeVoices(), 3u);
    // 0.75 s is past the end of the 0.5 s one-shots.
    frames(3, 0.25);  // the one-shots are over, the loop goes on
    EXPECT_EQ(audio().backend().activeVoices(), 1u);
    EXPECT_EQ(audio().playingName(s), "second");
    s->stop();
    // While the main clip sounds, playingName gives its name. With it stopped, the name comes from
    // the one-shot, which also makes isPlaying() true on its own.
    s->playOneShot(half_.get(), 1);
    EXPECT_EQ(audio().playingName(s), "half");  // the one-shot alone
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().backend().activeVoices(), 0u);
    s->playOneShot(nullptr, 1);
    EXPECT_TRUE(log::contains("playOneShot without a clip"));
}

TEST_F(AudioTest, PauseHoldsThePlaceAndPlayStartsOver) {
    AudioSource* s = source(second_.get());
    s->play();
    frames(1, 0.25);
    s->pause();
    frames(2, 0.25);
    // A source's own pause makes isPlaying() false, unlike the global pause, under which a held
    // source still counts as playing.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    EXPECT_NEAR(s->time(), 0.25, 1e-9);
    s->unPause();
    frames(1, 0.25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5, 1e-9);
    // Calling play() on a paused source clears the pause and starts from 0, where unPause() would
    // go on from 0.5.
    s->pause();
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0, 1e-9);
}

TEST_F(AudioTest, VolumeAndBlendAreClampedOnTheWayToTheBackend) {
    // The audio system takes ownership in the next line. The raw pointer is kept to look at
    // voices, and is valid while this backend stays set.
    auto* backend = new SilentAudioBackend;
    audio().setBackend(std::unique_ptr<AudioBackend>(backend));
    AudioSource* s = source(second_.get());
    // The setter clamps at once, before any frame. Values written straight into the fields further
    // down are clamped by the next frame instead.
    s->setVolume(3);
    EXPECT_FLOAT_EQ(s->volume, 1);
    s->volume = 0.8f;
    s->object()->transform().setPosition(Vec3(4, 0, 2));
    s->play();
    s->playOneShot(half_.get(), 0.5f);
    s->volume = -2;  // written straight into the field, as a scene file or the driver does
    s->spatialBlend = 7;
    s->mute = true;
    frames(1, 0.1);
    EXPECT_FLOAT_EQ(s->volume, 0);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    // Neither voice has ended: only 0.1 s has passed, and a volume of 0 or a mute does not release
    // a voice.
    ASSERT_EQ(backend->activeVoices(), 2u);
    s->volume = 0.8f;
    frames(1, 0.1);
    // A fresh backend numbers its voices from 1 in the order they start, so 1 is the main clip and
    // 2 the one-shot.
    const VoiceParams* main = backend->params(1);
    const VoiceParams* shot = backend->params(2);
    ASSERT_TRUE(main && shot);
    EXPECT_FLOAT_EQ(main->volume, 0.8f);
    // The one-shot's own scale is multiplied by the source's present volume, 0.5 * 0.8 = 0.4. It
    // recovers from the frame at 0 because the scale is kept apart from the volume.
    EXPECT_FLOAT_EQ(shot->volume, 0.4f);
    EXPECT_TRUE(main->mute);
    EXPECT_EQ(main->position, Vec3(4, 0, 2));
    EXPECT_TRUE(s->isPlaying());  // muted sources still play
}

TEST_F(AudioTest, TheRegistryReachesSourceMethodsByName) {
    AudioSource* s = source(second_.get());
    const TypeInfo* t = registry().find("AudioSource");
    ASSERT_NE(t, nullptr);
    std::string error;
    Value result;
    ASSERT_TRUE(t->method("play")->invoke(static_cast<Component*>(s), {}, nullptr, error)) << error;
    ASSERT_TRUE(t->method("isPlaying")->invoke(static_cast<Component*>(s), {}, &result, error)) << error;
    // The result may not hold a bool, in which case as<bool>() gives nothing to read. That is
    // taken as false and fails the check.
    EXPECT_EQ(result.as<bool>() ? *result.as<bool>() : false, true);
    // The clip travels as an Identity pointer and the volume as a double, so the call also covers
    // turning them into the method's own argument types.
    Value args[] = {Value(static_cast<const Identity*>(half_.get())), Value(1.0)};
    ASSERT_TRUE(t->method("playOneShot")->invoke(static_cast<Component*>(s), std::span<const Value>(args), nullptr, error)) << error;
    EXPECT_EQ(audio().playCount("half"), 1);
}

TEST_F(AudioTest, ABackendWhenNeededOpensAtTheFirstVoiceOrWhenAskedAndKeepsThePresentOneWithout) {
    // What starts the opening: a source's play, a one-shot, the owner's ask; an opener that gives
    // nothing leaves the present backend and what plays on it.
    enum class Start { Play, OneShot, Ask };
    struct Case {
        const char* what;
        Start start;
        bool device;  // the opener gives a backend
    };
    const Case cases[] = {
        {"play opens it first", Start::Play, true},
        {"a one-shot opens it first", Start::OneShot, true},
        {"asked for, after no voice", Start::Ask, true},
        {"no device on play", Start::Play, false},
        {"no device when asked", Start::Ask, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().reset();
        auto* before = new SilentAudioBackend;
        audio().setBackend(std::unique_ptr<AudioBackend>(before));
        AudioSource* s = source(second_.get());
        SilentAudioBackend* device = nullptr;
        int opened = 0;
        // The opener captures this row's locals by reference, so it must be used up before the row
        // ends. The unconditional openPendingBackend() below sees to that.
        audio().setBackendWhenNeeded([&]() -> std::unique_ptr<AudioBackend> {
            ++opened;
            if (!c.device) return nullptr;
            device = new SilentAudioBackend;
            return std::unique_ptr<AudioBackend>(device);
        });
        // Neither registering an opener nor running a frame with an idle source may open the
        // device.
        frames(1, 0.1);
        EXPECT_EQ(opened, 0) << "nothing needed it yet";
        EXPECT_EQ(&audio().backend(), before);
        if (c.start == Start::Play) s->play();
        if (c.start == Start::OneShot) s->playOneShot(half_.get(), 1);
        if (c.start == Start::Ask) audio().openPendingBackend();
        audio().openPendingBackend();  // only ever once
        // A try that gives no backend uses the opener up as well: the second ask does not call it
        // again.
        EXPECT_EQ(opened, 1);
        // Where a device was opened, the old backend has been replaced and its pointer is no
        // longer used. It is compared only in the rows without a device.
        AudioBackend* now = c.device ? static_cast<AudioBackend*>(device) : before;
        EXPECT_EQ(&audio().backend(), now);
        if (c.start != Start::Ask) {
            EXPECT_TRUE(s->isPlaying()) << "the voice that opened it plays there";
            EXPECT_EQ(now->activeVoices(), 1u);
        }
    }
}

// The window's sound device comes in after the first frame, when the menu music already plays
// on the silent backend: looping sounds go on in the new backend from their start (held ones
// stay held), the rest end; nothing counts as played again.
TEST_F(AudioTest, ANewBackendTakesOverTheLoopingSoundsAndEndsTheRest) {
    struct Case {
        const char* what;
        bool loop, oneShotOnly, held;
        bool playingAfter, pausedAfter;
    } cases[] = {
        {"looping music", true, false, false, true, false},
        {"looping music held by pause()", true, false, true, false, true},
        {"a sound that does not loop", false, false, false, false, false},
        {"a one-shot on a looping source", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().reset();
        audio().setBackend(std::make_unique<SilentAudioBackend>());
        AudioSource* s = source(second_.get());
        s->loop = c.loop;
        // The one-shot row has loop set on the source, yet its sound must end with the old
        // backend: the flag carries over the main clip only.
        if (c.oneShotOnly) s->playOneShot(Ref<AudioClip>(second_.get()));
        else s->play();
        if (c.held) s->pause();
        frames(2, 0.1);
        // Read before the swap, so that a looping sound started anew in the new backend would show
        // up as an extra count.
        const int played = audio().playCount(second_->name);
        auto* next = new SilentAudioBackend();
        audio().setBackend(std::unique_ptr<AudioBackend>(next));
        EXPECT_EQ(s->isPlaying(), c.playingAfter);
        EXPECT_EQ(s->isPaused(), c.pausedAfter);
        // A held sound takes a voice in the new backend too, so that unPause() has something to
        // resume.
        EXPECT_EQ(next->activeVoices(), c.playingAfter || c.pausedAfter ? 1u : 0u);
        EXPECT_NEAR(s->time(), 0.0, 1e-9);
        EXPECT_EQ(audio().playCount(second_->name), played);
        if (c.pausedAfter) {
            s->unPause();
            frames(1, 0.1);
            EXPECT_TRUE(s->isPlaying());
            // One frame after resuming, the position is 0.1: the held sound went on from its start
            // in the new backend.
            EXPECT_NEAR(s->time(), 0.1, 1e-6);
        }
    }
}

TEST_F(AudioTest, ASourceSoundingBeforeABackendWhenNeededPlaysOnUntilItOpensAndSetBackendForgetsIt) {
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "a device opens" : "no device");
        // This row's source starts on whatever backend is present, before an opener is registered,
        // so its play() cannot be what opens one.
        engine().reset();
        AudioSource* s = source(second_.get());
        s->play();
        int opened = 0;
        audio().setBackendWhenNeeded([&]() -> std::unique_ptr<AudioBackend> {
            ++opened;
            return device ? std::make_unique<SilentAudioBackend>() : nullptr;
        });
        frames(2, 0.1);
        EXPECT_EQ(opened, 0);
        EXPECT_TRUE(s->isPlaying()) << "the present backend plays on";
        audio().openPendingBackend();
        EXPECT_EQ(opened, 1);
        // As setBackend: a sound that does not loop ends with the old backend; without a new
        // one nothing changes.
        EXPECT_EQ(s->isPlaying(), !device);
        // Two frames of 0.1 s were played on the old backend, and the failed opening neither
        // restarts nor shifts the sound.
        if (!device) {
            EXPECT_NEAR(s->time(), 0.2, 1e-9);
        }
    }

    int opened = 0;
    audio().setBackendWhenNeeded([&]() -> std::unique_ptr<AudioBackend> {
        ++opened;
        return std::make_unique<SilentAudioBackend>();
    });
    // Setting a backend drops the waiting opener even when the argument is null. Both usual
    // triggers follow, a play and a direct ask, and neither may reach it.
    audio().setBackend(nullptr);
    source(second_.get())->play();
    audio().openPendingBackend();
    EXPECT_EQ(opened, 0) << "a backend set since replaces the one left waiting";
}

}  // namespace
}  // namespace vp
