#pragma once
// The HTTP side of the collector: one POST route per path of the game's analytics protocol.

#include "Store.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <string>

namespace collector {

class CollectorServer {
public:
    // Bodies larger than this are refused before they are read; the game's are a few hundred bytes.
    static constexpr std::size_t kMaxBody = 64 * 1024;

    // `log`, when given, receives one line per request ("POST /datacenter/login.do 200 login").
    explicit CollectorServer(Store& store, std::ostream* log = nullptr);

    // Binds to host:port (port 0 picks a free one) and returns the port, or -1 when it cannot.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when serving failed.
    bool run();
    // Ends run() from any thread: waits for run() to start when it has not yet, and does nothing
    // once run() has ended. Call it only after a successful bind().
    void stop();

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    void logLine(const httplib::Request& request, int status, const char* kind);

    Store& store_;
    std::ostream* log_;
    std::mutex logMutex_;
    std::atomic<bool> ended_{false};
    httplib::Server server_;
};

} // namespace collector
