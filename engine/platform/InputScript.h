#pragma once
#include <string>
#include <vector>

namespace jb {

// A replayed input event, at the start of its frame (frames count from 1).
struct InputEvent {
    enum class Type { Down, Move, Up, Back, Background, Foreground, Quit };
    long frame = 0;
    Type type = Type::Down;
    int id = 0;
    float x = 0, y = 0;
};

// Reads the input file format: one event a line, "FRAME EVENT ARGS", '#' starts a comment;
// positions in design points. "swipe X1 Y1 X2 Y2 FRAMES" becomes a down at FRAME, evenly spaced
// moves on each of the next FRAMES frames (the last at X2 Y2) and an up at X2 Y2 on the last.
// Events come out ordered by frame (stable for one frame). False with "line N: reason" on error.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string& error);

}  // namespace jb
