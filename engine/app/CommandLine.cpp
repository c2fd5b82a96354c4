/*
 * Turns argv into LaunchOptions and writes the usage, help and version texts. optionLines merges
 * the engine's options with the program's into one table, which both commandLineUsage and
 * commandLineHelp print. parseCommandLine does not read that table: it matches names itself, the
 * engine's first and then the program's. It stops at the first problem with a one-line message, in
 * which the user's text has gone through printable. The one check across two options waits until
 * all arguments have been read.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/Utf8.h"
#include "platform/Clock.h"

namespace jb {

namespace {
// One row of the usage and the help. The synopsis begins with the option's name, which optionName
// cuts at the first space or '['; repeatable only adds "..." in the usage.
struct OptionLine {
    std::string synopsis;  // "--seed N"
    std::string meaning;
    bool repeatable = false;
};

// "--screenshot" of "--screenshot FILE[@FRAME]", "--renderer" of "--renderer pixman|sdl|gles2".
std::string optionName(const std::string& synopsis) { return synopsis.substr(0, synopsis.find_first_of(" [")); }

// The engine's options and the program's, in the order of the synopsis.
std::vector<OptionLine> optionLines(const ProgramInfo& program, const char* scenes = nullptr) {
    // These rows only describe. A new engine option needs a row here and a branch in
    // parseCommandLine, or the help and the parser disagree.
    std::vector<OptionLine> lines = {
        {"--headless", "no window: software drawing into 480 x 320, no audio device, 1/60 s a frame"},
        {"--data-dir DIR", "where the save and settings live (default: the per-user data folder)"},
        {"--resources DIR", "the game's assets (default: Resources/ beside the binary or in the source)"},
        {"--seed N", "seed the random generator with N instead of the clock"},
        {"--scene NAME", std::string("where to start: ") + (scenes ? scenes : "a scene of the program")},
        {"--frames N", "end after N frames"},
        {"--input FILE", "replay input events from FILE (\"FRAME EVENT ARGS\" lines)"},
        {"--screenshot FILE[@FRAME]", "write frame FRAME (default: the last) as PNG; may be repeated", true},
        {"--report FILE", "write a JSON report of the run at exit"},
        {"--clock \"YYYY-MM-DD HH:MM:SS\"", "the wall clock the game reads starts at this local time"},
        {"--renderer pixman|sdl|gles2", "draw with pixman, SDL or (in a window) SDL on OpenGL ES 2 (default: pixman headless; a window the GPU, or pixman if its GL runs on the CPU)"},
        {"--fixed-step", "a window advances exactly 1/60 s a frame, as headless does"},
        {"--verbose", "also print the course of things on stderr (requests, platform log); default: problems only"},
        {"--help", "print this help and exit"},
        {"--version", "print the version and exit"},
    };
    // Rows go in one at a time, so an option may follow a program option listed before it. Two
    // options that name the same predecessor come out reversed: A then B, both after --seed, give
    // --seed, B, A.
    for (const ProgramOption& option : program.options) {
        auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const OptionLine& line) { return optionName(line.synopsis) == option.after; });
        // With asserts compiled out, an option whose predecessor is not in the table is put last,
        // which is why the insert below tests for end() before adding 1.
        assert(at != lines.end() && "a program option follows an option of the list");
        lines.insert(at == lines.end() ? at : at + 1, {option.name + option.argument, option.meaning});
    }
    return lines;
}
}  // namespace

std::string commandLineUsage(const ProgramInfo& program) {
    // Greedy lines of at most 100 columns, continued under the first option.
    constexpr size_t kWidth = 100;
    const std::string start = "usage: " + program.name;
    // One column more than the start, for the space before the first item: "usage: program" has 14
    // characters, so continued lines begin with 15 spaces and the items line up.
    const std::string indent(start.size() + 1, ' ');
    std::string text, line = start;
    for (const OptionLine& option : optionLines(program)) {
        std::string item = "[" + option.synopsis + "]";
        if (option.repeatable) item += "...";
        // The first test is true only once the line holds an item. An item too wide for the limit
        // therefore gets a line to itself and no empty line is written before it.
        if (line.size() > indent.size() && line.size() + 1 + item.size() > kWidth) {
            text += line + "\n";
            line = indent + item;
        } else {
            line += " " + item;
        }
    }
    return text + line + "\n";
}

std::string commandLineHelp(const ProgramInfo& program, const char* scenes) {
    std::string text = commandLineUsage(program);
    text += "\noptions:\n";
    for (const OptionLine& option : optionLines(program, scenes)) {
        std::string line = "  " + option.synopsis;
        // Meanings start at column 34, or two spaces after a synopsis that is too long for that. "
        // --seed N" is 10 characters and is padded to 34; a synopsis of 31 characters makes 33
        // with its indent and pushes its meaning to 35.
        line.resize(std::max<size_t>(line.size() + 2, 34), ' ');
        text += line + option.meaning + "\n";
    }
    text += "\nexit status: 0 done, 1 a failure at run time, 2 a bad command line or input file\n";
    return text;
}

// JB_VERSION has to be a string literal: it is joined with its neighbours at compile time.
std::string versionText(const ProgramInfo& program) { return program.name + " " JB_VERSION "\n"; }

// Works through the text one decoded character at a time and relies on utf8::decode to move at
// past what it read. The length is tested before a character is added, so neither a character nor
// an escape is cut in half.
std::string printable(const std::string& text, size_t max) {
    // Takes an unsigned char because a negative char would be widened with its sign and print more
    // than two digits.
    auto escape = [](std::string& out, unsigned char c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    };
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (out.size() >= max) {
            out += "...";
            break;
        }
        const size_t start = at;
        bool wellFormed = false;
        const char32_t code = utf8::decode(text, at, &wellFormed);
        if (!wellFormed) {
            // An ill-formed stretch may cover several bytes; each gets its own escape, so the
            // message shows exactly what was given.
            for (size_t i = start; i < at; ++i) escape(out, static_cast<unsigned char>(text[i]));
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code < 0x20 || code == 0x7f) {
            // A well-formed code in this range is a single byte, so the cast loses nothing. ESC,
            // for example, becomes \x1b and cannot start a terminal sequence.
            escape(out, static_cast<unsigned char>(code));
        } else {
            out.append(text, start, at - start);
        }
    }
    return out;
}

namespace {
// The result points into program.options and is valid only while that vector is unchanged; nullptr
// means no such option. Of two options with one name the first is found.
const ProgramOption* programOption(const ProgramInfo& program, const std::string& name) {
    for (const ProgramOption& option : program.options)
        if (option.name == name) return &option;
    return nullptr;
}

// Accepts a whole decimal number that fits a long, and writes out only on success. "-5" and "+7"
// pass; "7x", "" and a number out of range do not. The empty text is refused first because strtol
// would read it as 0 with nothing left over, and errno is cleared because strtol sets it on
// overflow but does not reset it.
bool parseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
}  // namespace

// Reads from left to right. A repeated option overwrites its earlier value, except --screenshot,
// which collects. Help and Version return at once, so what follows them is not checked, while a
// mistake before them is still reported. On Error, o keeps what was read up to that point.
CommandLineResult parseCommandLine(int argc, char** argv, const ProgramInfo& program, LaunchOptions& o,
                                   std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg, value;
        bool inlineValue = false;
        size_t eq = arg.find('=');
        // Only the first '=' separates, so a value may contain more of them: "--input=a=b" gives
        // the name --input and the value "a=b".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        // Fetches the value of the current option, from after '=' or from the next argument. In
        // the second case it steps the loop's own i, so the loop does not read the value as an
        // option.
        auto take = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = printable(name) + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: "--scene --headless" asks for a
            // scene called "--headless".
            out = argv[++i];
            return true;
        };
        if (name == "--help" || name == "-h") return CommandLineResult::Help;
        if (name == "--version" && !inlineValue) return CommandLineResult::Version;
        // A switch matches only without '='. "--headless=1" passes by this branch and the rest of
        // the chain, and ends as an unknown option unless the program declares one of that name.
        if (name == "--headless" && !inlineValue) {
            o.headless = true;
        } else if (name == "--fixed-step" && !inlineValue) {
            o.fixedStep = true;
        } else if (name == "--data-dir") {
            if (!take(o.dataDir)) return CommandLineResult::Error;
            // An empty name would mean the player's own profile.
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder name";
                return CommandLineResult::Error;
            }
        } else if (name == "--resources") {
            if (!take(o.resources)) return CommandLineResult::Error;
            // An empty name would silently mean the default assets.
            if (o.resources.empty()) {
                error = "--resources needs a folder name";
                return CommandLineResult::Error;
            }
        } else if (name == "--seed") {
            std::string v;
            if (!take(v)) return CommandLineResult::Error;
            if (!parseLong(v, o.seed)) {
                error = "--seed needs a whole number, not '" + printable(v) + "'";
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
            // Since values below 1 are refused, the -1 that means no limit can only come from the
            // default.
            if (!parseLong(v, o.frames) || o.frames < 1) {
                error = "--frames needs a positive whole number, not '" + printable(v) + "'";
                return CommandLineResult::Error;
            }
        } else if (name == "--input") {
            if (!take(o.inputFile)) return CommandLineResult::Error;
        } else if (name == "--screenshot") {
            std::string v;
            if (!take(v)) return CommandLineResult::Error;
            long frame = -1;
            size_t at = v.rfind('@');
            if (at != std::string::npos) {
                if (!parseLong(v.substr(at + 1), frame) || frame < 1) {
                    error = "--screenshot FILE@FRAME needs a positive frame, not '" + printable(v.substr(at + 1)) + "'";
                    return CommandLineResult::Error;
                }
                v = v.substr(0, at);
            }
            if (v.empty()) {
                error = "--screenshot needs a file";
                return CommandLineResult::Error;
            }
            o.screenshots.emplace_back(v, frame);
        } else if (name == "--report") {
            if (!take(o.reportFile)) return CommandLineResult::Error;
        } else if (name == "--clock") {
            std::string v;
            if (!take(v)) return CommandLineResult::Error;
            if (!Clock::parseLocalTime(v, o.clockStart)) {
                error = "--clock needs a local time \"YYYY-MM-DD HH:MM:SS\", not '" + printable(v) + "'";
                return CommandLineResult::Error;
            }
            o.clockGiven = true;
        } else if (name == "--renderer") {
            if (!take(o.renderer)) return CommandLineResult::Error;
            if (o.renderer != "pixman" && o.renderer != "sdl" && o.renderer != "gles2") {
                error = "--renderer takes pixman, sdl or gles2, not '" + printable(o.renderer) + "'";
                return CommandLineResult::Error;
            }
        } else if (name == "--verbose" && !inlineValue) {
            o.verbose = true;
        } else if (const ProgramOption* option = programOption(program, name)) {
            // The first character of argument selects the form: a space for a required value, '['
            // for an optional one, nothing for a switch.
            const bool takesValue = !option->argument.empty() && option->argument[0] == ' ';
            const bool optionalValue = !option->argument.empty() && option->argument[0] == '[';
            if (!takesValue && !optionalValue && inlineValue) {
                error = "unknown option " + printable(arg);
                return CommandLineResult::Error;
            }
            std::string given;
            if (takesValue && !take(given)) return CommandLineResult::Error;
            if (optionalValue && inlineValue) given = value;
            // True for "--mode=" as well, where the value is given but empty. With the argument
            // "[=MODE]", "--mode=fast" gives "fast", while in "--mode fast" the option has no
            // value and "fast" is read next as an argument of its own.
            const bool hasValue = takesValue || inlineValue;
            // Starts as the given text, so a check that only validates can leave it alone. A
            // switch without a check is kept as "", which programValue also returns for an option
            // not given; only programOptions itself tells the two apart.
            std::string kept = given;
            if (option->check && !option->check(hasValue, given, kept, error)) return CommandLineResult::Error;
            o.programOptions[option->name] = kept;
        } else {
            error = "unknown option " + printable(arg);
            return CommandLineResult::Error;
        }
    }
    // Tested after the loop because the two options may come in either order.
    if (o.headless && o.renderer == "gles2") {
        error = "--renderer gles2 draws in a window only, not with --headless";
        return CommandLineResult::Error;
    }
    return CommandLineResult::Run;
}

}  // namespace jb
