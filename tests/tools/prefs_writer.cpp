// Writes frames into the preferences store of a folder, for the tests that kill it mid-write.
// Usage: prefs_writer DIR [FRAMES]. Carries on from the frame the store holds; after frame N's
// endFrame() it prints N on its own line and flushes. Runs FRAMES frames, or until killed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/prefs/prefs.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: prefs_writer DIR [FRAMES]\n");
        return 2;
    }
    const long frames = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;
    vp::PrefsStore& store = vp::prefs();
    if (!store.open(argv[1])) return 1;

    int frame = store.getInt("frame", 0);
    for (long done = 0; frames < 0 || done < frames; ++done) {
        ++frame;
        // Every key of a frame says which frame wrote it; "pad" spills over several pages so
        // that one commit spans more than one page of the file.
        store.setInt("frame", frame);
        store.setInt("a", frame);
        store.setInt("b", frame * 2);
        store.setString("s", "v" + std::to_string(frame));
        store.setFloat("GlobalTimerPefs", static_cast<float>(frame) * 0.5f);
        store.setString("pad", std::string(9000, static_cast<char>('a' + frame % 26)));
        if (frame % 2) store.setInt("odd", frame);
        else store.deleteKey("odd");
        store.endFrame();
        std::printf("%d\n", frame);
        std::fflush(stdout);
    }
    store.close();
    return 0;
}
