#pragma once
#include <string>
#include <vector>

namespace jb {

// A replayed input event, at the start of its frame (frames count from 1).
struct InputEvent {
    enum class Type { Down, Move, Up, Back, Background, Foreground, Quit, Text, Key, DeviceReset, TargetsReset };
    long frame = 0;
    Type type = Type::Down;
    int id = 0;
    float x = 0, y = 0;
    std::string text;    // Text: UTF-8
    int key = 0;         // Key: SDL key code
    unsigned mods = 0;   // Key: SDL_Keymod bits
};

// Reads the input file format: one event a line, "FRAME EVENT ARGS", '#' starts a comment;
// positions in design points. "swipe X1 Y1 X2 Y2 FRAMES" becomes a down at FRAME, evenly spaced
// moves on each of the next FRAMES frames (the last at X2 Y2) and an up at X2 Y2 on the last.
// "text STRING" types the rest of the line (a '#' there is text, not a comment); "key NAME" presses
// the key of that SDL name (SDL_GetKeyFromName: "Return", "Backspace", "Escape", "V"...), after
// any of the modifiers "Ctrl+", "Shift+", "Alt+" and "Gui+" ("key Ctrl+V" pastes).
// "device-reset" and "targets-reset" stand for the renderer losing its textures or its render
// targets' contents (as when Android takes the graphics context away).
// Events come out ordered by frame (stable for one frame). False with "line N: reason" on error.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string& error);

}  // namespace jb
