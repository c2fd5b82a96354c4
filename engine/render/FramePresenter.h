#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/Types.h"

typedef union pixman_image pixman_image_t;

namespace jb {

// A thread that scales a finished pixman frame into a window's pixels while the main thread goes
// on (docs/engine.md, "The desktop window"), only where it differs from the frame before. One
// frame at a time: start() hands it one, wait() returns once it is in the window's pixels.
// Sending those pixels to the window system stays with the main thread, as SDL's window
// functions must.
class FramePresenter {
public:
    struct Frame {
        pixman_image_t* picture = nullptr;  // not touched by anyone else until waited for
        // The frame the window's pixels show now (the picture handed over before, untouched
        // too): only what changed since is scaled again. Null: all of it.
        pixman_image_t* previous = nullptr;
        uint32_t* pixels = nullptr;         // the window's x8r8g8b8 pixels, rows top first
        int stride = 0, wide = 0, high = 0;
        Rect viewport;                      // where the picture goes, scaled
        bool bars = false;                  // fill the rest of the pixels in barsColour
        Color4B barsColour;
    };
    // A rectangle of the window's pixels, rows top first.
    struct Area {
        int x, y, w, h;
    };
    // The picture is compared with the previous one in tiles of this many pixels; each row of
    // tiles gives at most half its tiles' count of areas (runs of changed tiles), and more than
    // kMaxAreas in all become the whole viewport.
    static constexpr int kTileWide = 32, kTileHigh = 32;
    static constexpr int kMaxAreas = 512;

    FramePresenter();
    // Waits for the frame under way.
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // Only when no frame is under way (none started, or the last one waited for).
    void start(const Frame& frame);
    // A frame was started and not yet waited for.
    bool started() const { return started_; }
    // Waits for the frame started last, at most until the steady clock reads untilSeconds; true
    // once it is done (then started() is false).
    bool waitUntil(double untilSeconds);
    void wait();
    // The thread's own time on the frame waited for last, and what it changed of the window's
    // pixels (none when nothing changed; all of the viewport without a previous frame).
    float lastMs() const { return lastMs_; }
    int changedCount() const { return changedCount_; }
    const Area* changed() const { return changed_; }

private:
    void run();
    // The areas of the window that frame changes, into changed_.
    void findChanges(const Frame& frame);

    std::mutex mutex_;
    std::condition_variable wake_;  // a frame to present, or stop
    std::condition_variable done_;  // the frame is presented
    Frame frame_;
    bool pending_ = false;  // frame_ is being (or waits to be) presented
    bool stopping_ = false;
    float ms_ = 0;
    // The window's pixels as a pixman picture, made again when the window's surface changes
    // (the thread's own).
    pixman_image_t* window_ = nullptr;
    // Written by the thread while a frame is under way, read by the main thread after it.
    Area changed_[kMaxAreas] = {};
    int changedCount_ = 0;
    // Main thread only.
    bool started_ = false;
    float lastMs_ = 0;
    std::thread thread_;
};

}  // namespace jb
