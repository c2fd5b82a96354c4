/*
 * Takes HTTP requests through libmicrohttpd, passes their bodies to the store and sends back its
 * answers. The calls go in order: bind opens the socket, run hands it to the daemon and blocks,
 * and stop wakes run from another thread. On the daemon's thread, onRequest gathers a body piece
 * by piece in a Request, handle parses, classifies and stores it, and onCompleted frees the
 * Request. The stop flag and the log each have their own mutex.
 */
#include "CollectorServer.h"

#include <microhttpd.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace collector {

// What one request has gathered while its body arrives.
struct Request {
    std::string method;
    std::string path;
    std::string body;
    // Once set it is not cleared, so later pieces of the body cannot turn the refusal back.
    bool tooLarge = false;
};

// The library takes plain function pointers, so these are static and receive the server through
// `self`. As a friend of the server, the struct can call its private logLine.
struct Callbacks {
    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* data, std::size_t* size, void** state);
    static void onCompleted(void* self, MHD_Connection* connection, void** state,
                            MHD_RequestTerminationCode why);
};

// Store and log are only referred to, so both must outlive the server.
CollectorServer::CollectorServer(Store& store, std::ostream* log) : store_(store), log_(log) {}

CollectorServer::~CollectorServer()
{
    // Closes a socket that was bound but not handed over; run sets it to -1 once the daemon has
    // it.
    if (socket_ >= 0)
        close(socket_);
}

// Tries the host's addresses in turn and keeps the first one that both binds and listens.
int CollectorServer::bind(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    for (addrinfo* a = found; a; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int yes = 1;
        // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, kListenBacklog) == 0) {
            // The kernel is asked for the real port, since port 0 leaves the choice to it. The
            // storage type has room for either address family.
            sockaddr_storage bound{};
            socklen_t length = sizeof bound;
            getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
            ipv6_ = bound.ss_family == AF_INET6;
            socket_ = fd;
            return ipv6_ ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                         : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        }
        close(fd);
    }
    return -1;
}

bool CollectorServer::run()
{
    unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD | (ipv6_ ? MHD_USE_IPv6 : 0);
    // The port argument is 0 because the listening socket is passed in as an option.
    MHD_Daemon* daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Callbacks::onRequest, this,
        MHD_OPTION_LISTEN_SOCKET, socket_, MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted, this, MHD_OPTION_END);
    if (!daemon)
        return false;
    socket_ = -1; // the daemon owns it now
    {
        std::unique_lock<std::mutex> lock(stopMutex_);
        // The condition covers a stop that came before this wait, as well as spurious wakeups.
        stopped_.wait(lock, [this] { return stopRequested_; });
    }
    // Requests in progress are finished: handlers run on the daemon's thread, which this joins.
    MHD_stop_daemon(daemon);
    return true;
}

void CollectorServer::stop()
{
    // Setting the flag under the lock keeps the signal from falling between run's check and its
    // sleep.
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopRequested_ = true;
    stopped_.notify_all();
}

void CollectorServer::logLine(const std::string& method, const std::string& path, unsigned status,
                              const char* kind)
{
    if (!log_)
        return;
    std::lock_guard<std::mutex> lock(logMutex_);
    *log_ << method << ' ' << path << ' ' << status << ' ' << kind << std::endl;
}

CollectorServer::Answer CollectorServer::handle(const std::string& path, const std::string& text)
{
    std::optional<Body> body = parseBody(text);
    if (!body)
        return {400, ""};
    RequestKind kind = classify(path, body->members);
    // Unset means that the store failed; set but empty is a success with nothing to say, as for
    // logins and events.
    std::optional<std::string> answer;
    switch (kind) {
    case RequestKind::UserId:
        if (std::optional<std::int64_t> id = store_.issueUserId(path, *body))
            answer = std::to_string(*id);
        break;
    case RequestKind::Reward:
        answer = store_.redeem(path, *body);
        break;
    case RequestKind::Login:
    case RequestKind::Event:
        if (store_.record(path, kind, *body))
            answer.emplace();
        break;
    }
    if (!answer) {
        // An empty answer leaves the game's user id unset and shows "netError" for a reward.
        if (log_) {
            std::lock_guard<std::mutex> lock(logMutex_);
            *log_ << "database: " << store_.lastError() << std::endl;
        }
        return {500, ""};
    }
    logLine("POST", path, 200, kindName(kind));
    return {200, *answer};
}

// Called several times per request. For a 300-byte body, the first call creates the Request, the
// next ones append the data, and a last one with size 0 sends the answer.
MHD_Result Callbacks::onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* data, std::size_t* size, void** state)
{
    auto* server = static_cast<CollectorServer*>(self);
    auto* request = static_cast<Request*>(*state);
    if (!request) {
        request = new Request{method, url, {}, false};
        *state = request;
        // A body announced as too large is refused before it is read.
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        request->tooLarge = length && std::strtoull(length, nullptr, 10) > CollectorServer::kMaxBody;
        // A request already known to be too large goes on to be answered in this first call.
        if (!request->tooLarge)
            return MHD_YES;
    } else if (*size > 0) {
        // Counts what really arrives, since the announced length may be absent. Exactly 65536
        // bytes still pass.
        if (request->body.size() + *size > CollectorServer::kMaxBody)
            request->tooLarge = true;
        else
            request->body.append(data, *size);
        *size = 0;
        return MHD_YES;
    }

    const std::vector<std::string>& paths = datacenterPaths();
    CollectorServer::Answer answer;
    // An unknown path or method gets 404 even when its body is too large.
    if (request->method != "POST" || std::find(paths.begin(), paths.end(), request->path) == paths.end())
        answer = {404, ""};
    else if (request->tooLarge)
        answer = {413, ""};
    else
        answer = server->handle(request->path, request->body);
    // handle has already logged its successes, so only the other outcomes are logged here.
    if (answer.status != 200)
        server->logLine(request->method, request->path, answer.status, answer.status < 500 ? "refused" : "failed");

    // The library must copy the text: `answer` is gone when this function returns, which can be
    // before sending ends.
    MHD_Response* response =
        MHD_create_response_from_buffer(answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    // Gives up only this function's reference; a queued response keeps its own until it is sent.
    MHD_destroy_response(response);
    return queued;
}

// Runs when a request ends, also when it was cut off midway, so the Request is freed here and not
// after the answer.
void Callbacks::onCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode)
{
    delete static_cast<Request*>(*state);
    *state = nullptr;
}

} // namespace collector
