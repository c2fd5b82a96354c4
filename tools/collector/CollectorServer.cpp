/*
 * Answers the game's POST requests: handle() parses the body, classifies it, lets the Store do the
 * work and sends back the text it returned. bind() comes before run(), which blocks until another
 * thread calls stop(). For a refusal or failure handle() just sets the status and the error
 * handler from the constructor writes the request line; handle() writes that line itself on
 * success.
 */
#include "CollectorServer.h"

#include <thread>

namespace collector {

CollectorServer::CollectorServer(Store& store, std::ostream* log) : store_(store), log_(log)
{
    server_.set_payload_max_length(kMaxBody);
    for (const std::string& path : datacenterPaths())
        server_.Post(path, [this](const httplib::Request& request, httplib::Response& response) {
            handle(request, response);
        });
    // Runs for a status of 400 or above, including requests that never reach handle(), such as an
    // unknown path (404).
    server_.set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
        logLine(request, response.status, response.status < 500 ? "refused" : "failed");
    });
}

int CollectorServer::bind(const std::string& host, int port)
{
    if (port == 0)
        return server_.bind_to_any_port(host);
    return server_.bind_to_port(host, port) ? port : -1;
}

bool CollectorServer::run()
{
    bool served = server_.listen_after_bind();
    ended_ = true;
    return served;
}

void CollectorServer::stop()
{
    // ended_ covers a run() that failed or finished before is_running() was seen true; without it
    // this loop would spin forever.
    while (!server_.is_running() && !ended_)
        std::this_thread::yield();
    server_.stop();
}

void CollectorServer::logLine(const httplib::Request& request, int status, const char* kind)
{
    if (!log_)
        return;
    // Requests are served on several threads, so the lock keeps their lines from mixing.
    std::lock_guard<std::mutex> lock(logMutex_);
    *log_ << request.method << ' ' << request.path << ' ' << status << ' ' << kind << std::endl;
}

void CollectorServer::handle(const httplib::Request& request, httplib::Response& response)
{
    std::optional<Body> body = parseBody(request.body);
    if (!body) {
        // 400 goes through the error handler, which logs it.
        response.status = 400;
        return;
    }
    RequestKind kind = classify(request.path, body->members);
    std::optional<std::string> answer;
    switch (kind) {
    case RequestKind::UserId:
        if (std::optional<std::int64_t> id = store_.issueUserId(request.path, *body))
            answer = std::to_string(*id);
        break;
    case RequestKind::Reward:
        answer = store_.redeem(request.path, *body);
        break;
    case RequestKind::Login:
    case RequestKind::Event:
        // A set but empty string means success with an empty body, unlike the unset answer of a
        // failure.
        if (store_.record(request.path, kind, *body))
            answer.emplace();
        break;
    }
    if (!answer) {
        // An empty answer leaves the game's user id unset and shows "netError" for a reward.
        response.status = 500;
        if (log_) {
            std::lock_guard<std::mutex> lock(logMutex_);
            *log_ << "database: " << store_.lastError() << std::endl;
        }
        return;
    }
    response.status = 200;
    response.set_content(*answer, "text/plain");
    logLine(request, response.status, kindName(kind));
}

} // namespace collector
