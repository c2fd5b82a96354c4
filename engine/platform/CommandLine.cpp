/*
 * Turns the command line into a LaunchOptions in one pass from left to right. Each argument is
 * split into a name and perhaps a value after "=", then matched in one chain of tests; numbers go
 * through parseLong and times through Clock::parseLocalTime. The pass stops at the first bad
 * argument or at a help request. Values are written straight into the caller's options, so after
 * an Error the fields set by earlier arguments stay set.
 */
#include "platform/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"

namespace jb {

const char* commandLineUsage() {
    return "usage: juiceblade [--headless] [--data-dir DIR] [--resources DIR] [--seed N] [--scene NAME]\n"
           "                  [--frames N] [--input FILE] [--screenshot FILE[@FRAME]]... [--report FILE]\n"
           "                  [--autoplay[=casual]] [--analytics URL] [--clock \"YYYY-MM-DD HH:MM:SS\"]\n"
           "                  [--renderer pixman|sdl]\n";
}

namespace {
bool parseLong(const std::string& text, long& out) {
    // For empty text strtol stops at the terminator and returns 0, which would pass the test below
    // as a number.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so a value left by an earlier call
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // "12x" leaves end at the x and is refused. out is written only on success.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
}  // namespace

CommandLineResult parseCommandLine(int argc, char** argv, LaunchOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg, value;
        bool inlineValue = false;
        size_t eq = arg.find('=');
        // The split is at the first "=", so "--input=a=b" gives the name --input and the value
        // a=b.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        // Gets the option's value from after the "=", where it may be empty, or else consumes the
        // next argument by moving i. That argument is taken whatever it looks like, so "--seed -5"
        // works and "--input --headless" names a file.
        auto take = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (name == "--help" || name == "-h") return CommandLineResult::Help;
        // "--headless=1" fails this test and ends as an unknown option.
        if (name == "--headless" && !inlineValue) {
            o.headless = true;
        } else if (name == "--data-dir") {
            if (!take(o.dataDir)) return CommandLineResult::Error;
        } else if (name == "--resources") {
            if (!take(o.resources)) return CommandLineResult::Error;
        } else if (name == "--seed") {
            std::string v;
            if (!take(v)) return CommandLineResult::Error;
            if (!parseLong(v, o.seed)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return CommandLineResult::Error;
            }
            o.seedGiven = true;
        } else if (name == "--scene") {
            if (!take(o.scene)) return CommandLineResult::Error;
            if (o.scene.empty()) {
                error = "--scene needs a name";
                return CommandLineResult::Error;
            }
        } else if (name == "--frames") {
            std::string v;
            if (!take(v)) return CommandLineResult::Error;
            // Refusing values below 1 also keeps out -1, which as the default means no limit.
            if (!parseLong(v, o.frames) || o.frames < 1) {
                error = "--frames needs a positive whole number, not '" + v + "'";
                return CommandLineResult::Error;
            }
        } else if (name == "--input") {
            if (!take(o.inputFile)) return CommandLineResult::Error;
        } else if (name == "--screenshot") {
            std::string v;
            if (!take(v)) return CommandLineResult::Error;
            long frame = -1;
            // The last "@" separates the frame: "a@b@30" is frame 30 of file a@b, while "a@b"
            // alone is refused because b is no number.
            size_t at = v.rfind('@');
            if (at != std::string::npos) {
                if (!parseLong(v.substr(at + 1), frame) || frame < 1) {
                    error = "--screenshot FILE@FRAME needs a positive frame, not '" + v.substr(at + 1) + "'";
                    return CommandLineResult::Error;
                }
                v = v.substr(0, at);
            }
            // Tested after the frame is cut off, so that "@30" is caught as well as an empty
            // value.
            if (v.empty()) {
                error = "--screenshot needs a file";
                return CommandLineResult::Error;
            }
            // Repeating this option adds a screenshot; for other options with a value, the later
            // one replaces the earlier.
            o.screenshots.emplace_back(v, frame);
        } else if (name == "--report") {
            if (!take(o.reportFile)) return CommandLineResult::Error;
        } else if (name == "--autoplay") {
            // take() is not used here, so in "--autoplay --frames 10" the next argument is still
            // read as an option.
            if (!inlineValue) {
                o.autoplay = "on";
            } else if (value == "casual") {
                o.autoplay = "casual";
            } else {
                error = "--autoplay takes no value or =casual";
                return CommandLineResult::Error;
            }
        } else if (name == "--analytics") {
            if (!take(o.analyticsUrl)) return CommandLineResult::Error;
        } else if (name == "--clock") {
            std::string v;
            if (!take(v)) return CommandLineResult::Error;
            if (!Clock::parseLocalTime(v, o.clockStart)) {
                error = "--clock needs a local time \"YYYY-MM-DD HH:MM:SS\", not '" + v + "'";
                return CommandLineResult::Error;
            }
            o.clockGiven = true;
        } else if (name == "--renderer") {
            if (!take(o.renderer)) return CommandLineResult::Error;
            if (o.renderer != "pixman" && o.renderer != "sdl") {
                error = "--renderer takes pixman or sdl, not '" + o.renderer + "'";
                return CommandLineResult::Error;
            }
        } else {
            error = "unknown option " + arg;
            return CommandLineResult::Error;
        }
    }
    return CommandLineResult::Run;
}

}  // namespace jb
