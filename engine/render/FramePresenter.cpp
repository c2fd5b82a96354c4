#include "render/FramePresenter.h"

#include <pixman.h>

#include <cassert>
#include <chrono>

#include "render/PixmanCanvas.h"

namespace jb {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

FramePresenter::FramePresenter() : thread_([this] { run(); }) {}

FramePresenter::~FramePresenter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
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
    const Clock::time_point until(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(untilSeconds)));
    std::unique_lock<std::mutex> lock(mutex_);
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

void FramePresenter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        const Frame frame = frame_;
        lock.unlock();
        const Clock::time_point t0 = Clock::now();
        if (!window_ || pixman_image_get_data(window_) != frame.pixels || pixman_image_get_stride(window_) != frame.stride ||
            pixman_image_get_width(window_) != frame.wide || pixman_image_get_height(window_) != frame.high) {
            if (window_) pixman_image_unref(window_);
            window_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.wide, frame.high, frame.pixels, frame.stride);
        }
        if (window_) PixmanCanvas::presentInto(frame.picture, window_, frame.viewport, frame.bars ? &frame.barsColour : nullptr);
        const float ms = std::chrono::duration<float, std::milli>(Clock::now() - t0).count();
        lock.lock();
        ms_ = ms;
        pending_ = false;
        done_.notify_all();
    }
}

}  // namespace jb
