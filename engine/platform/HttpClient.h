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
    std::string contentType = "application/x-www-form-urlencoded";
    std::string tag;
    std::function<void(const HttpResponse&)> onResponse;  // called once, on the main thread
};

// POSTs on worker threads; each answer reaches its handler through the main-thread queue that
// the director drains every frame. Requests still running at shutdown are abandoned.
class HttpClient {
public:
    static HttpClient& instance();

    void send(HttpRequest request);
    void setConnectTimeoutSeconds(int seconds);
    void setTimeoutSeconds(int seconds);
    void setMaxResponseBytes(size_t bytes);
    size_t inFlight() const;      // requests whose answer has not been delivered yet
    // Waits (at most timeoutMs) until no request is running, delivering answers as they come.
    void waitForPending(int timeoutMs);
    void shutdown();              // abandon what is running; no handler is called afterwards

    struct Impl;
private:
    HttpClient();
    ~HttpClient();
    std::unique_ptr<Impl> impl_;
};

}  // namespace jb
