#pragma once
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "platform/FileWriter.h"

namespace jbtest {

// Limits on wall time grow by this factor where the tests run slower than native, as under an
// emulator (ctest passes JB_TIMEOUT_SCALE).
inline double timeScale() {
    const char* scale = std::getenv("JB_TIMEOUT_SCALE");
    double value = scale ? std::atof(scale) : 1.0;
    return value >= 1.0 ? value : 1.0;
}

// A fresh folder per test (ctest runs tests of this binary in parallel processes).
inline std::string makeTempFolder() {
    std::string pattern = std::string(JB_BINARY_DIR) + "/tmp-services-XXXXXX";
    // mkdtemp writes the chosen name over the X's inside pattern. The result ends in a slash, so
    // callers append file names directly.
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern + "/";
}

inline void removeFolder(const std::string& dir) {
    jb::FileWriter::instance().flush();   // nothing is written into the folder while it goes
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Collects every log line while alive.
class LogCapture {
public:
    LogCapture() {
        jb::setLogQuiet(true);
        jb::setLogSink(&LogCapture::sink, this);
    }
    ~LogCapture() {
        jb::setLogSink(nullptr, nullptr);
        jb::setLogQuiet(false);
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    int countContaining(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    static void sink(const char* line, void* user) {
        auto* self = static_cast<LogCapture*>(user);
        // Lines may be logged by other threads while a test reads them.
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->lines_.emplace_back(line);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace jbtest
