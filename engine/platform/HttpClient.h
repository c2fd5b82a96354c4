#pragma once
#include <functional>
#include <memory>
#include <string>

namespace jb {

struct HttpResponse {
    bool succeeded = false;      // false: no response at all (refused, timed out, too large)
    long statusCode = 0;         // HTTP status when a response arrived
    std::string body;            // answer bytes (capped, see HttpClient::setMaxResponseBytes)
    std::string error;           // why there was no response
    std::string tag;             // the request's tag, passed through
};

struct HttpRequest {
    std::string url;
    std::string body;            // raw POST body
    std::string contentType;     // empty: no Content-Type header at all
    std::string tag;
    std::function<void(const HttpResponse&)> onResponse;  // called once, on the main thread
};

// POSTs on a worker thread (libcurl's multi interface: many transfers at once, at most a fixed
// number active, the rest queued); each answer reaches its handler exactly once through the
// main-thread queue that the director drains every frame. Requests still running at shutdown
// are abandoned. send(), waitForPending() and shutdown() belong to the main thread.
class HttpClient {
public:
    static HttpClient& instance();

    void send(HttpRequest request);
    // Defaults: 10 s to connect, 30 s in all, answers up to 1 MiB. Apply to later requests.
    void setConnectTimeoutSeconds(int seconds);
    void setTimeoutSeconds(int seconds);
    void setConnectTimeoutMilliseconds(long ms);
    void setTimeoutMilliseconds(long ms);
    void setMaxResponseBytes(size_t bytes);  // a longer answer fails with "answer too large"
    size_t inFlight() const;      // requests whose answer has not been delivered yet
    // Waits (at most timeoutMs) until no request is running, delivering answers as they come.
    void waitForPending(int timeoutMs);
    void shutdown();              // abandon what is running; no handler is called afterwards
                                  // (a later send() starts afresh)

    struct Impl;
private:
    HttpClient();
    ~HttpClient();
    std::unique_ptr<Impl> impl_;
};

}  // namespace jb
