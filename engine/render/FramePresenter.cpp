/*
 * Scales a finished picture into the window's pixels on a thread of its own. start() hands over a
 * frame and wakes run(), which finds the changed areas, presents them and clears pending_; wait()
 * or waitUntil() sees that and makes the next start() possible. The thread works without the lock,
 * so the pictures, the window's pixels and the list of areas are its own from start() until the
 * wait succeeds. pending_ is shared under the mutex, while started_ is the caller's note that a
 * frame must still be waited for.
 */
#include "render/FramePresenter.h"

#include <pixman.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>

#include "render/PixmanCanvas.h"

namespace jb {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

// thread_ is the last member declared, so the mutex, conditions and flags exist before run() uses
// them.
FramePresenter::FramePresenter() : thread_([this] { run(); }) {}

FramePresenter::~FramePresenter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // Only after the join, as the thread uses window_ until it ends.
    if (window_) pixman_image_unref(window_);
}

void FramePresenter::start(const Frame& frame) {
    assert(!started_ && "one frame at a time: wait for the last one first");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frame_ = frame;
        pending_ = true;
    }
    started_ = true;
    wake_.notify_one();
}

bool FramePresenter::waitUntil(double untilSeconds) {
    if (!started_) return true;
    // untilSeconds is a point on the steady clock, counted from its epoch, not a duration.
    const Clock::time_point until(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(untilSeconds)));
    std::unique_lock<std::mutex> lock(mutex_);
    // On a timeout started_ stays true: the frame is still under way and must be waited for again
    // before the next start().
    if (!done_.wait_until(lock, until, [this] { return !pending_; })) return false;
    started_ = false;
    lastMs_ = ms_;
    return true;
}

void FramePresenter::wait() {
    if (!started_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !pending_; });
    started_ = false;
    lastMs_ = ms_;
}

void FramePresenter::findChanges(const Frame& frame) {
    const int x0 = int(std::lround(frame.viewport.minX())), y0 = int(std::lround(frame.viewport.minY()));
    const int w = int(std::lround(frame.viewport.size.width)), h = int(std::lround(frame.viewport.size.height));
    const int wide = pixman_image_get_width(frame.picture), high = pixman_image_get_height(frame.picture);
    changedCount_ = 0;
    auto whole = [&] { changed_[changedCount_++] = {x0, y0, w, h}; };
    // Bars repaint everything, and a previous picture of another size can not be compared row by
    // row.
    if (frame.bars || !frame.previous || pixman_image_get_width(frame.previous) != wide ||
        pixman_image_get_height(frame.previous) != high) {
        whole();
        return;
    }
    // pixman gives the stride in bytes, hence the byte pointers.
    const int stride = pixman_image_get_stride(frame.picture);
    const auto* now = reinterpret_cast<const uint8_t*>(pixman_image_get_data(frame.picture));
    const auto* before = reinterpret_cast<const uint8_t*>(pixman_image_get_data(frame.previous));
    // Rounded up: a picture 100 pixels wide has 4 columns, the last one 4 pixels wide.
    const int columns = (wide + kTileWide - 1) / kTileWide;
    bool dirty[(PixmanCanvas::kMaxPictureSide + kTileWide - 1) / kTileWide];
    // A window pixel shows the picture's pixel under its centre; one more pixel around each run
    // of tiles covers the rounding.
    auto toWindowX = [&](int px, bool up) {
        const double x = double(px) * w / wide;
        return x0 + std::clamp(int(up ? std::ceil(x) + 1 : std::floor(x) - 1), 0, w);
    };
    auto toWindowY = [&](int py, bool up) {
        const double y = double(py) * h / high;
        return y0 + std::clamp(int(up ? std::ceil(y) + 1 : std::floor(y) - 1), 0, h);
    };
    for (int top = 0; top < high; top += kTileHigh) {
        const int bottom = std::min(high, top + kTileHigh);
        std::fill(dirty, dirty + columns, false);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* a = now + size_t(y) * stride;
            const uint8_t* b = before + size_t(y) * stride;
            for (int c = 0; c < columns; ++c) {
                // One differing row is enough, so a tile already marked is not compared further.
                if (dirty[c]) continue;
                const int left = c * kTileWide, span = std::min(kTileWide, wide - left);
                dirty[c] = std::memcmp(a + size_t(left) * 4, b + size_t(left) * 4, size_t(span) * 4) != 0;
            }
        }
        for (int c = 0; c < columns;) {
            if (!dirty[c]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && dirty[c]) ++c;
            // The table is full: the areas found so far are dropped, since the whole viewport
            // contains them.
            if (changedCount_ == kMaxAreas) {
                changedCount_ = 0;
                whole();
                return;
            }
            // With a picture 640 wide in a viewport 960 wide, a run of only tile 1 (pixels 32 to
            // 64) covers 48 to 96 in the window, widened to 47 and 97. The clamp keeps the extra
            // pixel inside the viewport.
            const int left = toWindowX(first * kTileWide, false), right = toWindowX(std::min(wide, c * kTileWide), true);
            const int upper = toWindowY(top, false), lower = toWindowY(bottom, true);
            changed_[changedCount_++] = {left, upper, right - left, lower - upper};
        }
    }
}

void FramePresenter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // A pending frame comes before stopping, so the destructor's join returns only after it is
        // done.
        if (!pending_) return;
        const Frame frame = frame_;
        lock.unlock();
        const Clock::time_point t0 = Clock::now();
        // window_ is just a view of the caller's pixels, so a new address, stride or size needs a
        // new one.
        if (!window_ || pixman_image_get_data(window_) != frame.pixels || pixman_image_get_stride(window_) != frame.stride ||
            pixman_image_get_width(window_) != frame.wide || pixman_image_get_height(window_) != frame.high) {
            if (window_) pixman_image_unref(window_);
            window_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.wide, frame.high, frame.pixels, frame.stride);
        }
        // Without a window picture the frame is still marked done below, so no wait hangs.
        if (window_) {
            findChanges(frame);
            if (frame.bars) {
                PixmanCanvas::presentInto(frame.picture, window_, frame.viewport, &frame.barsColour);
            } else {
                for (int i = 0; i < changedCount_; ++i) {
                    const Area& a = changed_[i];
                    PixmanCanvas::presentPart(frame.picture, window_, frame.viewport, a.x, a.y, a.w, a.h);
                }
            }
        }
        const float ms = std::chrono::duration<float, std::milli>(Clock::now() - t0).count();
        lock.lock();
        // Handed over under the lock; the waiting side copies it to lastMs_, which stays readable
        // while the next frame runs.
        ms_ = ms;
        pending_ = false;
        done_.notify_all();
    }
}

}  // namespace jb
