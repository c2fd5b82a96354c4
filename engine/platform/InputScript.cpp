/*
 * Turns the text of an input script into a list of events ordered by frame. parseInputScript takes
 * it line by line: it cuts the comment, reads the frame and the event word, then gives the
 * remaining words to that event's branch, which appends one event or, for a swipe, a series. The
 * first bad line ends the parse, and events read before it stay in out, so out counts only when
 * the result is true. One helper finds the first two words so that typed text keeps its blanks and
 * '#'; the other turns a key name into SDL's code and modifier bits.
 */
#include "platform/InputScript.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "formats/XmlText.h"

namespace jb {

namespace {
// Far beyond any run (a year of frames); keeps frame arithmetic safe.
constexpr long kMaxFrame = 2000000000;
// Checked after each line, so a single swipe can pass it by its own events before the parse fails.
constexpr size_t kMaxEvents = 1000000;

// The first two words of a line and where the second one ends.
void firstWords(const std::string& line, std::string& first, std::string& second, size_t& secondEnd) {
    size_t i = 0;
    // Both calls share i, so the second word is searched from where the first one ended. At the
    // end of the line the word comes out empty.
    auto word = [&](std::string& out) {
        while (i < line.size() && isXmlSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isXmlSpace(line[i])) ++i;
        out = line.substr(start, i - start);
    };
    word(first);
    word(second);
    secondEnd = i;
}

// "Ctrl+Shift+V" -> SDLK_v with KMOD_CTRL | KMOD_SHIFT; false for a name SDL does not know.
bool readKey(std::string name, int& key, unsigned& mods) {
    static const std::pair<const char*, unsigned> kModifiers[] = {
        {"Ctrl+", KMOD_CTRL}, {"Shift+", KMOD_SHIFT}, {"Alt+", KMOD_ALT}, {"Gui+", KMOD_GUI}};
    mods = 0;
    for (bool found = true; found;) {
        found = false;
        // The outer loop goes round again after a hit, so modifiers may come in any order, as in
        // "Shift+Ctrl+V".
        for (const auto& [prefix, bits] : kModifiers) {
            const size_t length = std::strlen(prefix);
            // Something must follow the prefix: a lone "Ctrl+" is not stripped to an empty name
            // but goes to SDL as it stands.
            if (name.size() > length && SDL_strncasecmp(name.c_str(), prefix, length) == 0) {
                mods |= bits;
                name.erase(0, length);
                found = true;
            }
        }
    }
    key = SDL_GetKeyFromName(name.c_str());
    return key != SDLK_UNKNOWN;
}
}  // namespace

bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string first, second;
        size_t secondEnd = 0;
        // Needs the whole line, before the comment is cut: in "5 text a #b" the second word ends
        // at 6, so typed becomes "a #b".
        firstWords(line, first, second, secondEnd);
        // Typed text is the rest of the line as it stands, after the one blank that ends "text".
        const std::string typed = secondEnd < line.size() ? line.substr(secondEnd + 1) : std::string();
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText;
        // Blank lines and lines with only a comment hold no word; they are skipped but still
        // counted in lineNo.
        if (!(words >> frameText)) continue;
        long frame = 0;
        try {
            size_t used = 0;
            frame = std::stol(frameText, &used);
            // stol stops at the first character that is not a digit: "12x" uses 2 of 3 characters
            // and is refused here. Text without digits, or a number too large for long, throws
            // instead.
            if (used != frameText.size() || frame < 0 || frame > kMaxFrame) return fail("bad frame '" + frameText + "'");
        } catch (...) {
            return fail("bad frame '" + frameText + "'");
        }
        std::string event;
        if (!(words >> event)) return fail("no event");
        InputEvent e;
        e.frame = frame;
        auto finite = [](float v) { return std::isfinite(v); };
        if (event == "down" || event == "move" || event == "up") {
            if (!(words >> e.id >> e.x >> e.y) || !finite(e.x) || !finite(e.y)) return fail(event + " needs ID X Y");
            e.type = event == "down" ? InputEvent::Type::Down
                     : event == "move" ? InputEvent::Type::Move
                                       : InputEvent::Type::Up;
            out.push_back(e);
        } else if (event == "swipe") {
            float x1, y1, x2, y2;
            long frames;
            // At least 1 frame keeps the division below from dividing by zero. The upper bound
            // keeps frame + frames at 2000100000 or less, which fits even a 32-bit long.
            if (!(words >> x1 >> y1 >> x2 >> y2 >> frames) || frames < 1 || frames > 100000 || !finite(x1) ||
                !finite(y1) || !finite(x2) || !finite(y2)) {
                return fail("swipe needs X1 Y1 X2 Y2 FRAMES (FRAMES at least 1)");
            }
            e.id = 0;
            e.type = InputEvent::Type::Down;
            e.x = x1;
            e.y = y1;
            out.push_back(e);
            // "10 swipe 0 0 100 50 4" gives a down at frame 10, moves at 11 to 14 with x 25, 50,
            // 75 and 100, and an up at 14.
            for (long k = 1; k <= frames; ++k) {
                float t = float(k) / float(frames);
                InputEvent m = e;
                m.type = InputEvent::Type::Move;
                m.frame = frame + k;
                // The last move takes the end point itself, since the interpolated value could
                // miss it by a rounding error.
                m.x = k == frames ? x2 : x1 + (x2 - x1) * t;
                m.y = k == frames ? y2 : y1 + (y2 - y1) * t;
                out.push_back(m);
            }
            // Shares its frame with the last move and is pushed after it; the stable sort keeps
            // that order.
            InputEvent u = e;
            u.type = InputEvent::Type::Up;
            u.frame = frame + frames;
            u.x = x2;
            u.y = y2;
            out.push_back(u);
        } else if (event == "back") {
            e.type = InputEvent::Type::Back;
            out.push_back(e);
        } else if (event == "background") {
            e.type = InputEvent::Type::Background;
            out.push_back(e);
        } else if (event == "foreground") {
            e.type = InputEvent::Type::Foreground;
            out.push_back(e);
        } else if (event == "quit") {
            e.type = InputEvent::Type::Quit;
            out.push_back(e);
        } else if (event == "text") {
            // second comes from the uncut line. In "5 text#a" the event reads "text" but second is
            // "text#a", so the line is refused.
            if (second != "text" || typed.empty()) return fail("text needs STRING");
            e.type = InputEvent::Type::Text;
            e.text = typed;
            out.push_back(e);
            // The typed words are still unread in the stream; marking it as ended keeps the check
            // for extra words from refusing them.
            words.setstate(std::ios::eofbit);
        } else if (event == "key") {
            std::string name;
            // Takes all that is left, because SDL key names may contain blanks ("Left Shift").
            std::getline(words, name);
            while (!name.empty() && isXmlSpace(name.front())) name.erase(0, 1);
            while (!name.empty() && isXmlSpace(name.back())) name.pop_back();
            if (name.empty()) return fail("key needs NAME");
            if (!readKey(name, e.key, e.mods)) return fail("unknown key '" + name + "'");
            e.type = InputEvent::Type::Key;
            out.push_back(e);
        } else if (event == "device-reset") {
            e.type = InputEvent::Type::DeviceReset;
            out.push_back(e);
        } else if (event == "targets-reset") {
            e.type = InputEvent::Type::TargetsReset;
            out.push_back(e);
        } else {
            return fail("unknown event '" + event + "'");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected '" + extra + "'");
        if (out.size() > kMaxEvents) return fail("more than a million events");
    }
    // A swipe reaches into later frames, so a following line for frame 12 may belong among the
    // moves of a swipe that began at 10.
    std::stable_sort(out.begin(), out.end(), [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

}  // namespace jb
