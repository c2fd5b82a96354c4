#pragma once
// The HTTP side of the collector: one POST route per path of the game's analytics protocol, served
// by libmicrohttpd on one event-driven thread, so slow or idle connections hold up nobody.

#include "Store.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

namespace collector {

class CollectorServer {
public:
    // Bodies larger than this are refused before they are read; the game's are a few hundred bytes.
    static constexpr std::size_t kMaxBody = 64 * 1024;
    // A connection that sends nothing (or nothing more of its request) for this long is closed.
    static constexpr unsigned kIdleSeconds = 5;
    // Connections the kernel keeps waiting for their accept.
    static constexpr int kListenBacklog = 512;

    // `log`, when given, receives one line per request ("POST /datacenter/login.do 200 login").
    explicit CollectorServer(Store& store, std::ostream* log = nullptr);
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    // Binds to host:port (port 0 picks a free one) and returns the port, or -1 when it cannot.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when serving failed. Pipelined requests on one connection are
    // each answered, in order.
    bool run();
    // Ends run() from any thread (also when run() has not started yet). Call it only after a
    // successful bind().
    void stop();

    // One request, whole: the status and the answer body (for the HTTP layer and tests).
    struct Answer {
        unsigned status = 200;
        std::string body;
    };
    Answer handle(const std::string& path, const std::string& body);

private:
    friend struct Callbacks;   // libmicrohttpd's callbacks, in the .cpp
    void logLine(const std::string& method, const std::string& path, unsigned status, const char* kind);

    Store& store_;
    std::ostream* log_;
    std::mutex logMutex_;
    int socket_ = -1;
    bool ipv6_ = false;
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopRequested_ = false;
};

} // namespace collector
