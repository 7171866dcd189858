// Video: the encoder and decoder round trip, the threaded stream, the player behaviour (pictures
// into a canvas image, sound into an audio source, the end event) and its failures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/object.h"
#include "platform/render/live_texture.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/raw_image.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_encoder.h"
#include "platform/video/video_player.h"
#include "platform/video/video_stream.h"
#include "platform/window/ui_picture.h"

namespace fs = std::filesystem;

namespace {

// A clip made from these lasts kFrames / kFps = 1.2 s, with a new picture due each 0.1 s. kFrames
// must not go above 13: picture() writes 20 * i into a byte, so the twelfth picture is grey 220,
// but a fourteenth (20 * 13 = 260) would wrap round to a dark one.
constexpr int kW = 64, kH = 48, kFps = 10, kFrames = 12;

// Picture i: a grey of 20 * i with a red top row, so order and orientation both show.
vp::ImagePixels picture(int i) {
    vp::ImagePixels p;
    p.width = kW;
    p.height = kH;
    p.rgba.assign(static_cast<size_t>(kW) * kH * 4, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * kW + x) * 4];
            // The band is four rows deep, 44 to 47, so a test can sample row kH - 2 well inside
            // it, away from the border that lossy coding blurs.
            bool top = y >= kH - 4;  // rows are bottom-up
            // A grey has equal channels, so no grey passes both later checks on the band, red
            // above 180 and green below 80. That holds even for the dark first pictures and the
            // light last ones.
            px[0] = static_cast<uint8_t>(top ? 230 : 20 * i);
            px[1] = px[2] = static_cast<uint8_t>(top ? 30 : 20 * i);
            px[3] = 255;
        }
    return p;
}

// Writes a kFrames-picture video with a 440 Hz tone (when `sound`) to `path`.
void writeVideo(const std::string& path, bool sound = true) {
    vp::VideoEncoding e;
    e.width = kW;
    e.height = kH;
    e.frameRate = kFps;
    e.quality = 8;
    e.sampleRate = sound ? 22050 : 0;
    vp::VideoEncoder enc;
    std::string error;
    // A failed ASSERT returns from this helper alone; the test or suite set-up that called it
    // carries on.
    ASSERT_TRUE(enc.open(path, e, error)) << error;
    // One picture's worth of sound: 22050 / 10 = 2205 samples, so twelve pictures carry 26460
    // samples, again 1.2 s. The division is exact at this frame rate; with a rate that does not
    // divide 22050 the sound would come out shorter than the pictures.
    std::vector<int16_t> tone(22050 / kFps);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(enc.addFrame(picture(i), error)) << error;
        if (sound) {
            // The sine is taken at the sample's place in the whole clip, i * 2205 + s, not its
            // place in this block. Restarting at 0 for each picture could put a jump in the wave
            // at the block borders.
            for (size_t s = 0; s < tone.size(); ++s)
                tone[s] = static_cast<int16_t>(8000 * std::sin(6.2831853 * 440 * (i * tone.size() + s) / 22050.0));
            ASSERT_TRUE(enc.addSound(tone.data(), static_cast<int64_t>(tone.size()), error)) << error;
        }
    }
    // Checked like the additions, so a failure while completing the file shows here rather than as
    // a puzzling decode error in some later test.
    ASSERT_TRUE(enc.finish(error)) << error;
}

// The two clips are encoded once for the suite and shared by its tests. A test must therefore
// leave clip.ogv and silent.ogv as they are and write its own files under other names in dir_.
class VideoTest : public vptest::EngineTest {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps test processes that run side by side from overwriting,
        // or at the end deleting, each other's files.
        dir_ = fs::temp_directory_path() / ("vorthane-video-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        writeVideo((dir_ / "clip.ogv").string());
        writeVideo((dir_ / "silent.ogv").string(), false);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    // The audio system outlives a single test, so it is reset before each one, after the base
    // class has done its own set-up.
    void SetUp() override {
        EngineTest::SetUp();
        vp::audio().reset();
    }
    static std::string file(const char* name) { return (dir_ / name).string(); }
    // Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that
    // cannot be opened gives an empty string, not an error.
    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void writeBytes(const std::string& path, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // it, so the file is complete when a decoder opens it next.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Static because SetUpTestSuite() runs before a test object exists; inline lets it be defined
    // here in the class.
    static inline fs::path dir_;
};

TEST_F(VideoTest, DecodesEveryPictureInOrderTheRightWayUpWithItsSound) {
    vp::VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.open(file("clip.ogv"), error)) << error;
    EXPECT_EQ(d.info().width, kW);
    EXPECT_EQ(d.info().height, kH);
    EXPECT_DOUBLE_EQ(d.info().frameRate, kFps);
    EXPECT_EQ(d.info().frameCount, kFrames);
    EXPECT_TRUE(d.info().hasAudio);
    EXPECT_EQ(d.info().codec, "theora");
    vp::ImagePixels p;
    // Both start at a value no picture can have, so a nextFrame() that returned true without
    // setting them would fail on the first picture.
    int64_t index = -1;
    double seconds = -1;
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(d.nextFrame(&p, index, seconds)) << d.error();
        EXPECT_EQ(index, i);
        EXPECT_DOUBLE_EQ(seconds, i / double(kFps));
        // Row 2 is near the bottom in the bottom-up layout. Were the picture upside down, the red
        // band would lie here and its green of 30 would miss 20 * i by at least 10, more than the
        // tolerance.
        const uint8_t* bottom = &p.rgba[(static_cast<size_t>(2) * kW + 10) * 4];
        const uint8_t* top = &p.rgba[(static_cast<size_t>(kH - 2) * kW + 10) * 4];
        // The tolerance of 8 allows for lossy coding but is less than half the step of 20 between
        // pictures, so a grey fits one picture only: 92 to 108 can be nothing but picture 5.
        EXPECT_NEAR(bottom[1], 20 * i, 8) << "picture " << i;
        EXPECT_GT(top[0], 180) << "the red row is at the top";
        EXPECT_LT(top[1], 80);
    }
    // nextFrame() returns false both at the end and on a failure; the empty error is what tells a
    // proper end from a broken file.
    EXPECT_FALSE(d.nextFrame(&p, index, seconds));
    EXPECT_TRUE(d.error().empty());

    std::unique_ptr<vp::AudioClip> sound;
    // The sound is decoded by a separate call that takes the path, so it does not depend on how
    // far d has read.
    ASSERT_TRUE(vp::decodeVideoSound(file("clip.ogv"), sound, error)) << error;
    EXPECT_EQ(sound->sampleRate, 22050);
    EXPECT_EQ(sound->channels, 1);
    // Half a picture's time of slack, as the decoded sound need not match the length to the
    // sample.
    EXPECT_NEAR(sound->length(), kFrames / double(kFps), 0.05);
    int16_t loudest = 0;
    for (int16_t s : sound->samples()) loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(s)));
    // The tone was written with a peak of 8000. A floor of 6000 leaves room for lossy coding yet
    // fails on silence or on sound at half its level.
    EXPECT_GT(loudest, 6000);

    std::unique_ptr<vp::AudioClip> none;
    // A video without sound is a success that yields a clip with no samples, so callers can tell
    // it from a file that failed to decode.
    ASSERT_TRUE(vp::decodeVideoSound(file("silent.ogv"), none, error)) << error;
    EXPECT_TRUE(none->samples().empty());
}

TEST_F(VideoTest, TheSameInputMakesTheSameBytes) {
    // Same settings, pictures and tone as clip.ogv, written at another time under another name. A
    // random or time-based value in the output, such as a random Ogg stream serial number, would
    // make the two differ.
    writeVideo(file("again.ogv"));
    EXPECT_EQ(bytesOf(file("again.ogv")), bytesOf(file("clip.ogv")));
}

TEST_F(VideoTest, RefusesFilesThatAreNotPlayableVideosWithTheReason) {
    const std::string whole = bytesOf(file("clip.ogv"));
    writeBytes(file("text.ogv"), "this is not a video\n");
    writeBytes(file("empty.ogv"), "");
    // Sixty bytes keep the start of a real video but are too few for its headers, so opening must
    // fail here and not at the first picture.
    writeBytes(file("head.ogv"), whole.substr(0, 60));
    struct Case {
        std::string path;
        std::string says;
    } cases[] = {
        {file("missing.ogv"), "no such file"},
        {file("text.ogv"), "not a video file"},
        {file("empty.ogv"), "not a video file"},
        {file("head.ogv"), ""},
        {dir_.string(), "no such file"},
    };
    for (const Case& c : cases) {
        // A new decoder for each case, so a refused open cannot influence the next one.
        vp::VideoDecoder d;
        std::string error;
        EXPECT_FALSE(d.open(c.path, error)) << c.path;
        // The message has to contain the path as well as the reason, so that a log line alone
        // tells which file was refused.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(VideoTest, ADamagedTailEndsThePicturesWhereTheDamageStarts) {
    std::string bytes = bytesOf(file("clip.ogv"));
    // Cuts within the video data and leaves the headers whole, so open() still succeeds. The clip
    // must be longer than 1200 bytes: the subtraction is unsigned, and a wrapped length would make
    // substr() copy the whole file.
    writeBytes(file("cut.ogv"), bytes.substr(0, bytes.size() - 1200));
    vp::VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.open(file("cut.ogv"), error)) << error;
    int64_t index = 0, got = 0;
    double seconds = 0;
    vp::ImagePixels p;
    while (d.nextFrame(&p, index, seconds)) ++got;
    // How many pictures survive depends on how the encoder laid out the data, so the test fixes
    // only the limits: some pictures arrive, the loop ends, and no more come than were written.
    EXPECT_GT(got, 0);
    EXPECT_LE(got, kFrames);
}

TEST_F(VideoTest, ResolvesFileAddressesAndRefusesEveryOtherScheme) {
    struct Case {
        std::string url;
        bool ok;
        std::string out;  // the path, or a piece of the error
    } cases[] = {
        {"file:///data/v/intro.ogv", true, "/data/v/intro.ogv"},
        {"FILE:///data/v/intro.ogv", true, "/data/v/intro.ogv"},
        {"file://localhost/data/v.ogv", true, "/data/v.ogv"},
        {"file://videos/intro.ogv", true, "/content/videos/intro.ogv"},
        {"/data/v/../w.ogv", true, "/data/w.ogv"},
        {"videos/intro.ogv", true, "/content/videos/intro.ogv"},
        {"http://example.com/video.ogv", false, "only file:// addresses are played, not http:"},
        {"https://example.com/video.ogv", false, "not https:"},
        {"rtmp://host/live", false, "not rtmp:"},
        {"concat:/a.ogv|/b.ogv", false, "not concat:"},
        {"file:/data/v.ogv", false, "only file://"},
        {"file://", false, "names no file"},
        {"", false, "no video address"},
    };
    for (const Case& c : cases) {
        std::string path, error;
        // A static call on strings alone, with no player needed. The accepted paths are not
        // created here: resolving an address says nothing about whether its file exists, which
        // shows when the file is opened.
        bool ok = vp::VideoPlayer::resolveUrl(c.url, "/content", path, error);
        EXPECT_EQ(ok, c.ok) << c.url;
        if (c.ok)
            EXPECT_EQ(path, c.out) << c.url;
        else
            EXPECT_NE(error.find(c.out), std::string::npos) << c.url << ": " << error;
    }
}

TEST_F(VideoTest, TheStreamDecodesOnItsThreadAndSkipsPicturesItIsLateFor) {
    vp::VideoStream s(file("clip.ogv"));
    // The file is opened on the stream's own thread, so info() and takeSound() are asked only
    // after waitOpened() has returned Ready.
    ASSERT_EQ(s.waitOpened(5), vp::VideoStream::State::Ready) << s.error();
    EXPECT_EQ(s.info().frameCount, kFrames);
    // The sound is handed over once: the caller owns it from here on, and the second call below
    // gets a null pointer.
    auto sound = s.takeSound();
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->samples().empty());
    EXPECT_FALSE(s.takeSound());
    vp::ImagePixels p;
    int64_t index = -1;
    // The last argument makes the call wait for the picture that is due, so the result does not
    // depend on how fast the thread runs.
    ASSERT_TRUE(s.pictureAt(0, p, index, true));
    EXPECT_EQ(index, 0);
    // False means nothing new, not a failure: picture 0 is still the one due and has been taken
    // already.
    EXPECT_FALSE(s.pictureAt(0.05, p, index, true)) << "picture 1 is not due before 0.1 s";
    // 0.75 s at 10 pictures a second is 7.5, so picture 7, due at 0.7 s, is the newest allowed;
    // picture 8 has to wait until 0.8 s.
    ASSERT_TRUE(s.pictureAt(0.75, p, index, true));
    EXPECT_EQ(index, 7) << "pictures 1..6 are skipped, not shown late";
    // A time far past the end gives the last picture, index 11, instead of nothing.
    ASSERT_TRUE(s.pictureAt(100, p, index, true));
    EXPECT_EQ(index, kFrames - 1);
    EXPECT_TRUE(s.drained());
    // Skipped pictures count as decoded: all twelve are counted although the calls above handed
    // out three.
    EXPECT_EQ(s.decoded(), kFrames);
    EXPECT_TRUE(s.error().empty());

    // The constructor does not report a bad file; the failure shows as the Failed state, with the
    // reason in error().
    vp::VideoStream bad(file("missing.ogv"));
    EXPECT_EQ(bad.waitOpened(5), vp::VideoStream::State::Failed);
    EXPECT_NE(bad.error().find("no such file"), std::string::npos);
}

// In the window a slow frame leaves the player far behind the clock: the thread must not stop
// three pictures ahead of the last one taken but decode on to the time asked for, dropping what is
// overtaken, so the next frame shows the picture due and not one three pictures further on.
TEST_F(VideoTest, AfterASlowFrameTheStreamCatchesUpWithTheClock) {
    vp::VideoStream s(file("clip.ogv"));
    ASSERT_EQ(s.waitOpened(5), vp::VideoStream::State::Ready) << s.error();
    vp::ImagePixels p;
    int64_t index = -1;
    // (12 - 2 + 0.5) / 10 = 1.05 s, the middle of picture 10's time from 1.0 to 1.1 s, so rounding
    // cannot tip it to a neighbour.
    const double late = (kFrames - 2 + 0.5) / kFps;
    // The result is ignored because the thread may have decoded any number of pictures by now. The
    // call matters for telling the stream which time is wanted.
    s.pictureAt(late, p, index);  // what is decoded so far, without waiting
    // Waits up to 200 * 5 ms = 1 s for eleven pictures, 0 to 10, to be decoded. No pictureAt() is
    // made meanwhile, so the thread has to get past its usual three pictures ahead without being
    // asked again.
    for (int i = 0; i < 200 && s.decoded() < kFrames - 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(s.pictureAt(late, p, index));
    EXPECT_EQ(index, kFrames - 2);
}

// A player on a canvas image with an audio source, playing `path` from its URL.
struct PlayerRig {
    // The three components belong to the engine object, not to the rig. Once that object is
    // destroyed these pointers must not be used.
    vp::VideoPlayer* player;
    vp::RawImage* image;
    vp::AudioSource* source;
    std::vector<std::string> events;
};

// The object is created inactive, so the caller can still change fields and add listeners; nothing
// plays until the test calls setActive(true) on it.
PlayerRig makeRig(const std::string& url, bool playOnAwake = true) {
    PlayerRig rig{};
    auto* o = vp::engine().createObject("Screen", nullptr, false);
    rig.image = o->addComponent<vp::RawImage>();
    rig.source = o->addComponent<vp::AudioSource>();
    // The source must not start by itself: the player starts the sound together with the pictures.
    rig.source->playOnAwake = false;
    rig.player = o->addComponent<vp::VideoPlayer>();
    rig.player->source = vp::VideoSource::Url;
    rig.player->url = url;
    rig.player->playOnAwake = playOnAwake;
    rig.player->targetImage = rig.image;
    rig.player->audioSource = rig.source;
    return rig;
}

TEST_F(VideoTest, ThePlayerShowsEachPictureOnTimePlaysTheSoundAndRaisesTheEndOnce) {
    PlayerRig rig = makeRig("file://" + file("clip.ogv"));
    // The listeners write through this reference into rig, so rig has to live as long as the
    // player can raise events.
    std::vector<std::string>& events = rig.events;
    rig.player->prepareCompleted.add([&](vp::VideoPlayer*) { events.push_back("prepared"); });
    rig.player->loopPointReached.add([&](vp::VideoPlayer* p) { events.push_back("end " + std::to_string(p->frame())); });
    rig.player->errorReceived.add([&](vp::VideoPlayer*, const std::string& e) { events.push_back("error " + e); });
    rig.player->object()->setActive(true);
    // Activating starts the opening of the file, but the player becomes prepared during a frame,
    // not inside setActive().
    EXPECT_FALSE(rig.player->isPrepared());
    // Before the first picture the screen is the video's (black), not the image's plain colour.
    EXPECT_EQ(rig.image->texture, rig.player->textureKey());
    EXPECT_FALSE(vp::liveTextures().find(rig.player->textureKey()));
    // From here each step is one picture's time. The first frame shows picture 0, so after n
    // frames picture n - 1 is on the screen.
    frames(1, 1.0 / kFps);
    ASSERT_TRUE(rig.player->isPrepared()) << rig.player->error();
    EXPECT_EQ(rig.player->frameCount(), kFrames);
    EXPECT_DOUBLE_EQ(rig.player->length(), kFrames / double(kFps));
    EXPECT_EQ(rig.player->frame(), 0);
    EXPECT_EQ(rig.image->texture, rig.player->textureKey());
    const vp::LiveTextures::Entry* shown = vp::liveTextures().find(rig.player->textureKey());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixels.width, kW);
    EXPECT_TRUE(rig.source->isPlaying());
    EXPECT_EQ(rig.source->clip->name, "video:Screen");
    for (int i = 1; i < kFrames; ++i) {
        frames(1, 1.0 / kFps);
        EXPECT_EQ(rig.player->frame(), i);
        // Reads through the pointer found before the loop, so new pictures must go into the same
        // live texture entry; replacing the entry would leave `shown` dangling.
        EXPECT_NEAR(shown->pixels.rgba[(static_cast<size_t>(2) * kW + 10) * 4 + 1], 20 * i, 8);
    }
    // Twelve frames have run and the last picture, 11, is showing. It keeps its full 0.1 s, so the
    // end comes one frame later, at 1.2 s.
    EXPECT_TRUE(rig.player->isPlaying());
    EXPECT_TRUE(events == std::vector<std::string>{"prepared"});
    frames(1, 1.0 / kFps);
    EXPECT_FALSE(rig.player->isPlaying());
    EXPECT_EQ(rig.player->frame(), kFrames) << "the frame reaches the frame count at the end";
    // Extra frames after the end, to show that the end event is not raised again.
    frames(5, 1.0 / kFps);
    // The end listener recorded frame() during the event, so the frame has already moved to 12
    // when the listeners run.
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "end " + std::to_string(kFrames)}));
    EXPECT_TRUE(rig.player->error().empty());
}

TEST_F(VideoTest, StopPauseMuteAndLoop) {
    PlayerRig rig = makeRig(file("clip.ogv"));
    int ends = 0;
    rig.player->loopPointReached.add([&](vp::VideoPlayer*) { ++ends; });
    rig.player->object()->setActive(true);
    // Three frames show pictures 0, 1 and 2.
    frames(3, 1.0 / kFps);
    EXPECT_EQ(rig.player->frame(), 2);
    rig.player->pause();
    EXPECT_TRUE(rig.player->isPaused());
    EXPECT_TRUE(rig.source->isPaused());
    // The video's clock stands still while paused. Had it run on through these four frames, the
    // next picture after play() would be 7 instead of 3.
    frames(4, 1.0 / kFps);
    EXPECT_EQ(rig.player->frame(), 2);
    // Muting goes through to the audio source's own flag, and does so while the player is paused.
    rig.player->setDirectAudioMute(0, true);
    EXPECT_TRUE(rig.source->mute);
    rig.player->play();
    frames(1, 1.0 / kFps);
    EXPECT_EQ(rig.player->frame(), 3);
    // Unlike pause(), stop() gives everything up: the position, the preparation, the sound and the
    // published picture. The play() further down starts from the beginning.
    rig.player->stop();
    EXPECT_EQ(rig.player->frame(), -1);
    EXPECT_FALSE(rig.player->isPrepared());
    EXPECT_FALSE(rig.source->isPlaying());
    EXPECT_FALSE(vp::liveTextures().find(rig.player->textureKey()));
    // Twenty frames are longer than the whole clip of twelve, so an end still pending from before
    // the stop would have come by now.
    frames(20, 1.0 / kFps);
    EXPECT_EQ(ends, 0) << "a stopped video does not end";

    rig.player->isLooping = true;
    rig.player->play();
    // 12 * 2 + 3 = 27 frames. The first shows picture 0, so the ends fall on frames 13 and 25; a
    // third would need frame 37. The player is then inside its third round.
    frames(kFrames * 2 + 3, 1.0 / kFps);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(rig.player->isPlaying());

    // Destroyed while playing: the thread stops and its picture goes.
    const std::string key = rig.player->textureKey();
    ASSERT_TRUE(vp::liveTextures().find(key));
    // After this call rig's pointers are dead, which is why the texture key was copied first.
    vp::engine().destroyImmediate(rig.player->object());
    EXPECT_FALSE(vp::liveTextures().find(key));
}

TEST_F(VideoTest, AVideoThatCannotPlayReportsWhyAndStillEnds) {
    writeBytes(file("junk.ogv"), std::string(4096, 'x'));
    struct Case {
        std::string url;
        std::string says;
    } cases[] = {
        {"http://example.com/intro.ogv", "only file:// addresses"},
        {"file://" + file("missing.ogv"), "no such file"},
        {"file://" + file("junk.ogv"), "not a video file"},
        {"", "no video address"},
    };
    for (const Case& c : cases) {
        PlayerRig rig = makeRig(c.url);
        std::vector<std::string> events;
        rig.player->errorReceived.add([&](vp::VideoPlayer*, const std::string& e) { events.push_back("error " + e); });
        rig.player->loopPointReached.add([&](vp::VideoPlayer*) { events.push_back("end"); });
        rig.player->object()->setActive(true);
        // The failure is known early but held back until a frame runs. Raising it inside
        // setActive() would miss listeners that are added after play().
        EXPECT_TRUE(events.empty()) << "listeners added after play() still hear of it";
        frames(2);
        // Exactly two events, the error first and then the end, so code that waits only for the
        // end also goes on when a video cannot play.
        ASSERT_EQ(events.size(), 2u) << c.url;
        EXPECT_NE(events[0].find(c.says), std::string::npos) << events[0];
        EXPECT_EQ(events[1], "end");
        EXPECT_NE(rig.player->error().find(c.says), std::string::npos);
        EXPECT_FALSE(rig.player->isPlaying());
        EXPECT_TRUE(logged(c.says));
        // Removed before the next case, so a failed player takes no part in that case's frames.
        vp::engine().destroyImmediate(rig.player->object());
    }
    PlayerRig noClip = makeRig("");
    // With VideoClip as the source the rig's address plays no part: the error speaks of the
    // missing clip, not of an address.
    noClip.player->source = vp::VideoSource::VideoClip;
    noClip.player->object()->setActive(true);
    frames(1);
    EXPECT_EQ(noClip.player->error(), "no video clip set");
}

TEST_F(VideoTest, AClipIsAFileInTheContentVideosFolderAndMaterialsShowThePictures) {
    // The content folder is shared by the whole process, so the old one is kept and put back at
    // the end for the tests that follow.
    const std::string saved = vp::resources().contentDir();
    fs::create_directories(dir_ / "content" / "videos");
    fs::copy_file(file("clip.ogv"), dir_ / "content" / "videos" / "intro.ogv", fs::copy_options::overwrite_existing);
    vp::resources().clear();
    vp::resources().setContentDir((dir_ / "content").string());
    // The asset name carries neither folder nor extension: "intro" stands for videos/intro.ogv
    // below the content folder. The cast fits because the type asked for is VideoClip.
    auto* clip = static_cast<vp::VideoClip*>(
        vp::resources().loadAsset(*vp::TypeSlot<vp::VideoClip>::info, "intro"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->path, (dir_ / "content" / "videos" / "intro.ogv").string());
    // A name that climbs out of the videos folder and a name without a file both give null.
    EXPECT_FALSE(vp::resources().loadAsset(*vp::TypeSlot<vp::VideoClip>::info, "../clip"));
    EXPECT_FALSE(vp::resources().loadAsset(*vp::TypeSlot<vp::VideoClip>::info, "nothing"));

    auto* o = vp::engine().createObject("Screen");
    auto* renderer = o->addComponent<vp::MeshRenderer>();
    auto* player = o->addComponent<vp::VideoPlayer>();
    player->playOnAwake = false;
    player->clip = clip;
    player->renderMode = vp::VideoRenderMode::MaterialOverride;
    player->targetMaterialRenderer = renderer;
    // This object is active from the start, unlike the rig's, so playback is started by hand once
    // all the fields are set.
    player->play();
    frames(1, 1.0 / kFps);
    // In this mode the texture key goes into the renderer's active material; no canvas image is
    // involved.
    EXPECT_EQ(renderer->activeMaterial().texture, player->textureKey()) << player->error();
    EXPECT_EQ(player->frame(), 0);
    vp::resources().clear();
    vp::resources().setContentDir(saved);
}

}  // namespace

namespace {

// The game's own videos: each plays, is as long as its shot says, and stays small.
TEST(GameVideos, EachShotsVideoPlaysWholeAndIsUnderTwoMegabytes) {
    const fs::path dir = fs::path(VORTHANE_CONTENT_DIR) / "videos";
    int found = 0;
    for (const char* name : {"intro", "story"}) {
        const fs::path video = dir / (std::string(name) + ".ogv");
        ASSERT_TRUE(fs::exists(video)) << video;
        EXPECT_LT(fs::file_size(video), 2u * 1024 * 1024) << video;
        std::ifstream shotFile(dir / (std::string(name) + ".shot.json"));
        // parse() throws on a missing or malformed shot file, which fails the test.
        nlohmann::json shot = nlohmann::json::parse(shotFile);
        vp::VideoDecoder d;
        std::string error;
        ASSERT_TRUE(d.open(video.string(), error)) << error;
        // Rounded rather than cut off, since seconds times rate may land just below a whole
        // number: 0.29 s at 100 pictures a second gives 28.999..., which plain conversion would
        // turn into 28.
        EXPECT_EQ(d.info().frameCount, std::lround(shot["seconds"].get<double>() * shot["frameRate"].get<int>())) << name;
        EXPECT_EQ(d.info().width, shot["width"].get<int>());
        EXPECT_TRUE(d.info().hasAudio);
        ++found;
    }
    EXPECT_EQ(found, 2);
}

// A scene file sets a player up by name (the intro, onto a canvas image, its end switching the
// screen off), and it plays the whole video headless.
TEST_F(VideoTest, AScenesPlayerPlaysTheIntroToItsEndAndRunsItsEndCalls) {
    const std::string saved = vp::resources().contentDir();
    vp::resources().clear();
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    nlohmann::json doc;
    vp::SceneError error;
    // The fields refer to the object by its name, "Intro", and the component wanted follows from
    // the field: its RawImage for targetImage, its AudioSource for audioSource.
    ASSERT_TRUE(vp::parseSceneJson(R"({"objects": [{"name": "Intro", "components": [
        {"type": "RawImage"}, {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "VideoPlayer", "fields": {"clip": {"asset": "intro"}, "renderMode": "RawImage",
          "targetImage": "Intro", "audioSource": "Intro",
          "onEnded": [{"target": "Intro", "method": "setActive", "arg": false}]}}]}]})",
                                   "intro.json", doc, error))
        << error.text();
    std::vector<vp::SceneObject*> roots;
    ASSERT_TRUE(vp::buildScene(doc, "intro.json", roots, error)) << error.text();
    vptest::loadRoots(roots);
    vp::SceneObject* intro = roots[0];
    auto* player = intro->getComponent<vp::VideoPlayer>();
    ASSERT_TRUE(player);
    // Steps of 1/24 s match the intro's 240 pictures over 10 s, so again one frame is one picture
    // and this one shows picture 0.
    frames(1, 1.0 / 24);
    ASSERT_TRUE(player->isPrepared()) << player->error();
    EXPECT_EQ(player->frameCount(), 240);
    EXPECT_EQ(intro->getComponent<vp::RawImage>()->texture, player->textureKey());
    EXPECT_TRUE(intro->getComponent<vp::AudioSource>()->isPlaying());
    // 1 + 238 = 239 frames so far, hence picture 238, the last but one. The screen must still be
    // on.
    frames(238, 1.0 / 24);
    EXPECT_EQ(player->frame(), 238);
    EXPECT_TRUE(intro->activeSelf());
    // The first of these frames shows picture 239 and the second reaches the end, whose call
    // switches the object off. That stops the player, so frame() reads -1 below and not 240.
    frames(2, 1.0 / 24);
    EXPECT_FALSE(intro->activeSelf()) << "the end ran the scene's calls";
    EXPECT_EQ(player->frame(), -1) << "switched off, the player stopped";
    vp::resources().clear();
    vp::resources().setContentDir(saved);
}

// What draws a screen without a GPU shows a live texture's latest picture, black before the first.
TEST(LiveTextures, TheSoftwareScreenShowsTheLatestPictureAndBlackBeforeOne) {
    vp::window::UiRasterizer raster(VORTHANE_CONTENT_DIR);
    vp::window::UiDrawItem quad;
    quad.rect = {{0, 0}, {8, 8}};
    quad.texture = "live:test";
    // Draws one quad over the whole 8 x 8 target and reads a middle pixel. The value is packed as
    // red, green, blue, alpha from the highest byte down, so 0xFF0000FF is opaque red.
    auto drawn = [&] { return raster.draw({quad}, 8, 8, vp::Color{1, 1, 1, 1}).at(4, 4); };
    EXPECT_EQ(drawn(), 0x000000FFu);
    // 2 x 2 pixels of four bytes make the 16; the loop then sets red and alpha in each pixel.
    vp::ImagePixels red{2, 2, std::vector<uint8_t>(16, 0)};
    for (int i = 0; i < 4; ++i) red.rgba[i * 4] = red.rgba[i * 4 + 3] = 255;
    vp::liveTextures().publish("live:test", red);
    EXPECT_EQ(drawn(), 0xFF0000FFu);
    vp::ImagePixels green{2, 2, std::vector<uint8_t>(16, 0)};
    for (int i = 0; i < 4; ++i) green.rgba[i * 4 + 1] = green.rgba[i * 4 + 3] = 255;
    // The same rasterizer has already drawn this name in red, so a picture kept under its name
    // would show red again here.
    vp::liveTextures().publish("live:test", green);
    EXPECT_EQ(drawn(), 0x00FF00FFu) << "never kept: the next picture shows";
    // Takes the picture out of the shared store, which brings the black back and leaves nothing
    // for other tests.
    vp::liveTextures().remove("live:test");
    EXPECT_EQ(drawn(), 0x000000FFu);
}

}  // namespace
