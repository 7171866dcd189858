#include "app/window_script.h"

#include <fstream>
#include <ostream>

#include "app/driver.h"
#include "app/script_text.h"
#include "app/window_front_end.h"
#include "platform/engine/log.h"

namespace vp {

int runWindowScript(Driver& driver, const std::string& scriptPath, WindowOptions window, std::ostream& out) {
    const WindowFrontEnd* frontEnd = windowFrontEnd();
    if (!frontEnd) return 1;
    std::ifstream in(scriptPath);
    if (!in) {
        log::error("cannot read the script " + scriptPath);
        return 2;
    }
    driver.addCommand("screenshot", [frontEnd](Driver&, const Driver::Args& args) {
        if (args.empty() || args.size() > 2) return Answer::error("usage: screenshot FILE [SHRINK]");
        std::string path = script::unquote(args[0]);
        int shrink = 1;
        if (args.size() == 2) {
            auto n = script::readInteger(args[1]);
            if (!n || *n < 1 || *n > 8) return Answer::error("screenshot shrinks by a whole 1..8, got " + args[1]);
            shrink = static_cast<int>(*n);
        }
        if (!frontEnd->requestWindowScreenshot(path, shrink)) return Answer::error("no window to take a screenshot of");
        return Answer::done();
    });
    driver.addCommand("window", [frontEnd](Driver&, const Driver::Args& args) {
        if (args.size() != 2) return Answer::error("usage: window WIDTH HEIGHT");
        auto size = script::readScreenSize(args[0] + "x" + args[1]);
        if (!size)
            return Answer::error("window takes whole pixels " + std::to_string(script::kMinScreenSide) + ".." +
                                 std::to_string(script::kMaxScreenSide) + " each way");
        if (!frontEnd->requestWindowSize(size->first, size->second)) return Answer::error("no window to resize");
        return Answer::done();
    });
    int number = 0;
    bool done = false;
    window.betweenFrames = [&] {
        std::string line;
        script::LineRead read;
        while (!done && !driver.finished() && (read = script::readLine(in, line)) != script::LineRead::End) {
            std::string answer =
                read == script::LineRead::TooLong ? driver.tooLong(++number) : driver.runLine(line, ++number);
            if (answer.empty()) continue;  // a blank line or a comment takes no frame
            out << answer << '\n' << std::flush;
            return true;
        }
        if (!done) out << driver.summary() << '\n' << std::flush;
        done = true;
        return false;
    };
    // The window's own frame between two lines moves the game on by the driver's frame time, as
    // every frame the commands run do: on real time a slow or busy machine would turn, fade and
    // tween things further before each picture than a quick one.
    window.fixedFrameSeconds = driver.frameDt();
    int status = frontEnd->runWindow(window);
    if (!done) out << driver.summary() << '\n' << std::flush;
    if (status != 0) return status;
    return script::exitStatus(driver.errors(), driver.failed());
}

}  // namespace vp
