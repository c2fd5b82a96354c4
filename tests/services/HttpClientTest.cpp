/*
 * Runs the HTTP client against a live local server and checks that each outcome, whether answer,
 * error status, time-out or refusal, reaches its callback once and on the main thread. A test
 * posts requests under distinct tags, then turns the main-thread queue itself, since callbacks run
 * from that queue. The callbacks fill a map of deliveries by tag and a list of arrival order,
 * which the checks read afterwards. The client is one shared instance, so its limits are set
 * before each test and it is shut down after each, while the fixture's server still runs.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "base/MainThreadQueue.h"
#include "platform/HttpClient.h"
#include "ServiceTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// A real server on 127.0.0.1 with an echo, an error, a silent and two oversized answers.
class TestServer {
public:
    TestServer() {
        // Enough workers for every test's silent requests, and no idle keep-alive holding one.
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server_.set_keep_alive_max_count(1);
        // Setting a callback replaces the library's default options, so they are applied here by
        // hand. The callback runs while the port is being bound, which is why socket_ is already
        // valid for the listen() call below.
        server_.set_socket_options([this](int sock) {
            httplib::default_socket_options(sock);
            socket_ = sock;
        });
        // Answers with four fields joined by "|": body, content type, and whether Expect and
        // Accept were sent. An absent Content-Type reads as an empty string, so body "a" sent with
        // none of these headers gives "a||no-expect|no-accept".
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("Content-Type") + "|" +
                                (req.has_header("Expect") ? "expect" : "no-expect") + "|" +
                                (req.has_header("Accept") ? "accept" : "no-accept"),
                            "text/plain");
        });
        server_.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        // Holds a worker thread until the destructor sets release_, so from the client's side the
        // request hangs for the whole test.
        server_.Post("/silent", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            res.set_content("too late", "text/plain");
        });
        // set_content announces the length up front: 6u << 20 is 6291456 bytes, six times the
        // 1048576 the fixture allows.
        server_.Post("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(6u << 20, 'x'), "text/plain");
        });
        // The same size without an announced length, so the client can find it too large only by
        // counting bytes as they come in.
        server_.Post("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(256 * 1024, 'y');
                // The offset grows by 262144 with each chunk, so after 24 chunks it reaches
                // 6291456 and done() ends the answer. If the client hangs up earlier, write()
                // returns false and the library stops asking.
                if (offset >= (6u << 20)) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The library listens with a backlog of 5; dozens of simultaneous connects would see
        // dropped SYNs and one-second retransmits. Listening again raises the backlog.
        ::listen(socket_, 128);
        // listen_after_bind() blocks until stop(), hence the separate thread. The constructor then
        // waits for the server to run, because stop() has no effect on one that has not started
        // and the destructor's join would hang.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // The order matters: handlers blocked in /silent must be let go first, since the listening
    // thread waits for its workers before it ends. Setting release_ under the mutex keeps a
    // handler from missing the wake-up between its test and its sleep.
    ~TestServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    int socket_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// A port on which nothing listens.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the system picks a free port and getsockname() tells
    // which. The socket never listens and is closed before the number is used, so a connect is
    // refused.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// What one tag has received. onMainThread starts true and stays false after a single callback on
// another thread; response keeps the latest answer.
struct Delivery {
    int calls = 0;
    bool onMainThread = true;
    jb::HttpResponse response;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Some tests shorten the time-out, and the client outlives them, so the limits are set again
    // each time.
    void SetUp() override {
        jb::HttpClient& client = jb::HttpClient::instance();
        client.setConnectTimeoutSeconds(10);
        client.setTimeoutSeconds(30);
        client.setMaxResponseBytes(1u << 20);
    }
    // Runs before the fixture's members are destroyed. The callbacks hold a pointer to the
    // fixture, so none may remain once deliveries_ and order_ are gone.
    void TearDown() override { jb::HttpClient::instance().shutdown(); }

    // The calling thread is recorded as the main one. The tag is also the key in deliveries_, so
    // two requests with the same tag would add up in one entry.
    void post(const std::string& url, const std::string& tag, const std::string& body = "requestxml={}") {
        jb::HttpRequest request;
        request.url = url;
        request.body = body;
        request.tag = tag;
        const std::thread::id main = std::this_thread::get_id();
        request.onResponse = [this, tag, main](const jb::HttpResponse& response) {
            // The entry is created by the first delivery, so an unanswered tag has none. No lock
            // is taken here: this relies on callbacks running on the test's own thread.
            Delivery& d = deliveries_[tag];
            ++d.calls;
            d.onMainThread = d.onMainThread && std::this_thread::get_id() == main;
            d.response = response;
            order_.push_back(tag);
        };
        jb::HttpClient::instance().send(std::move(request));
    }

    // The frame loop of the game, reduced to draining the queue: runs until nothing is in
    // flight (or a generous limit) and reports the longest gap between two turns.
    double drainUntilIdle(double limitSeconds = 20) {
        limitSeconds *= jbtest::timeScale();
        const auto start = Clock::now();
        auto last = start;
        double longest = 0;
        // Reaching the limit is not reported here; the caller's checks on deliveries_ then fail
        // instead.
        while (jb::HttpClient::instance().inFlight() > 0 &&
               std::chrono::duration<double>(Clock::now() - start).count() < limitSeconds) {
            jb::MainThreadQueue::instance().drain();
            ++turns_;
            auto now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double>(now - last).count());
            last = now;
            std::this_thread::yield();
        }
        // A few more turns: nothing may arrive twice.
        for (int i = 0; i < 3; ++i) jb::MainThreadQueue::instance().drain();
        return longest;
    }

    TestServer server_;
    std::map<std::string, Delivery> deliveries_;
    std::vector<std::string> order_;
    long turns_ = 0;
};

}  // namespace

TEST_F(HttpClientTest, AnAnswerArrivesOnceOnTheMainThread) {
    post(server_.url("/echo"), "echo", "requestxml={\"roleId\":\"0\"}");
    post(server_.url("/fail"), "fail");
    // Nothing has been drained yet, so both must count even if an answer is already back:
    // drainUntilIdle() relies on a request staying in flight until its delivery.
    EXPECT_EQ(jb::HttpClient::instance().inFlight(), 2u);
    drainUntilIdle();
    const Delivery& echo = deliveries_["echo"];
    EXPECT_EQ(echo.calls, 1);
    EXPECT_TRUE(echo.onMainThread);
    EXPECT_TRUE(echo.response.succeeded);
    EXPECT_EQ(echo.response.statusCode, 200);
    // The raw body with no Content-Type, Expect or Accept header of libcurl's own.
    EXPECT_EQ(echo.response.body, "requestxml={\"roleId\":\"0\"}||no-expect|no-accept");
    EXPECT_EQ(echo.response.tag, "echo");
    // An error status is still an answer.
    EXPECT_EQ(deliveries_["fail"].calls, 1);
    EXPECT_TRUE(deliveries_["fail"].response.succeeded);
    EXPECT_EQ(deliveries_["fail"].response.statusCode, 500);
    EXPECT_EQ(deliveries_["fail"].response.body, "broken");
}

TEST_F(HttpClientTest, FailuresArriveOnceEachWithAReason) {
    // Replaces the 30 seconds of SetUp, so the silent request ends well inside the 20 seconds
    // drainUntilIdle() allows.
    jb::HttpClient::instance().setTimeoutMilliseconds(static_cast<long>(400 * jbtest::timeScale()));
    post("http://127.0.0.1:" + std::to_string(closedPort()) + "/datacenter/role.do?", "refused");
    post(server_.url("/silent"), "silent");
    post(server_.url("/huge"), "huge");
    post(server_.url("/huge-chunked"), "huge-chunked");
    post("ftp://127.0.0.1/file", "not http");
    drainUntilIdle();
    // Fragments without their first letter match either case: "imed out" is found in both "Timed
    // out" and "timed out".
    const struct {
        const char* tag;
        const char* reason;
    } cases[] = {
        {"refused", "onnect"},  // "Failed to connect ..." / "Connection refused"
        {"silent", "imed out"},
        {"huge", "answer too large"},
        {"huge-chunked", "answer too large"},
        {"not http", "rotocol"},
    };
    for (const auto& c : cases) {
        const Delivery& d = deliveries_[c.tag];
        EXPECT_EQ(d.calls, 1) << c.tag;
        EXPECT_TRUE(d.onMainThread) << c.tag;
        EXPECT_FALSE(d.response.succeeded) << c.tag;
        EXPECT_TRUE(d.response.body.empty()) << c.tag;
        EXPECT_NE(d.response.error.find(c.reason), std::string::npos) << c.tag << ": " << d.response.error;
    }
}

TEST_F(HttpClientTest, TheMainThreadKeepsRunningWhileRequestsHang) {
    // Generous limits: a loaded CI machine must not turn scheduling noise into a failure, while a
    // main thread that waited for a hanging request would still blow them by seconds.
    jb::HttpClient::instance().setTimeoutMilliseconds(5000);
    auto before = Clock::now();
    for (int i = 0; i < 8; ++i) post(server_.url("/silent"), "silent" + std::to_string(i));
    for (int i = 0; i < 40; ++i) post(server_.url("/echo"), "echo" + std::to_string(i));
    double sending = std::chrono::duration<double>(Clock::now() - before).count();
    double longestTurn = drainUntilIdle();
    EXPECT_LT(sending, 1.0 * jbtest::timeScale());
    EXPECT_LT(longestTurn, 1.0 * jbtest::timeScale());
    // A loop stuck inside a few long drains would take few turns, so the count backs up the
    // measured gap.
    EXPECT_GT(turns_, 100);
    ASSERT_EQ(deliveries_.size(), 48u);
    for (const auto& [tag, d] : deliveries_) {
        EXPECT_EQ(d.calls, 1) << tag;
        EXPECT_TRUE(d.onMainThread) << tag;
        // rfind(..., 0) == 0 tests for a prefix: "echo12" must have succeeded, while "silent3"
        // gives npos and must have failed.
        EXPECT_EQ(d.response.succeeded, tag.rfind("echo", 0) == 0) << tag;
    }
    // Every echo came back while the silent requests were still waiting for their time-out.
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(order_[i].rfind("echo", 0), 0u) << order_[i];
}

TEST_F(HttpClientTest, WaitForPendingDeliversWhileWaiting) {
    post(server_.url("/echo"), "echo");
    post(server_.url("/echo"), "echo2");
    // The test does not drain the queue here, so both callbacks must have run from inside
    // waitForPending().
    jb::HttpClient::instance().waitForPending(10000);
    EXPECT_EQ(jb::HttpClient::instance().inFlight(), 0u);
    EXPECT_EQ(deliveries_["echo"].calls, 1);
    EXPECT_EQ(deliveries_["echo2"].calls, 1);

    // A silent server costs the wait its limit, not the request's time-out.
    post(server_.url("/silent"), "silent");
    auto before = Clock::now();
    jb::HttpClient::instance().waitForPending(200);
    double waited = std::chrono::duration<double>(Clock::now() - before).count();
    // Slightly under the 200 ms limit, to leave room for timer rounding.
    EXPECT_GE(waited, 0.19);
    EXPECT_LT(waited, 2.0 * jbtest::timeScale());
    // count() rather than [], which would insert the very entry that must be absent. The request
    // is still running here and is ended by TearDown.
    EXPECT_EQ(deliveries_.count("silent"), 0u);
}

TEST_F(HttpClientTest, ShutdownAbandonsRunningRequests) {
    post(server_.url("/silent"), "silent");
    post(server_.url("/echo"), "echo");
    // The echo answer may already sit in the main-thread queue: it must not be delivered either.
    while (jb::MainThreadQueue::instance().pending() == 0) std::this_thread::yield();
    auto before = Clock::now();
    jb::HttpClient::instance().shutdown();
    double stopping = std::chrono::duration<double>(Clock::now() - before).count();
    // The silent request still has most of its 30 seconds left, so a shutdown that waited for it
    // would go far past this bound.
    EXPECT_LT(stopping, 2.0 * jbtest::timeScale());
    EXPECT_EQ(jb::HttpClient::instance().inFlight(), 0u);
    jb::MainThreadQueue::instance().drain();
    EXPECT_TRUE(deliveries_.empty());

    // The client works again afterwards.
    post(server_.url("/echo"), "after");
    drainUntilIdle();
    EXPECT_EQ(deliveries_["after"].calls, 1);
    // One entry also shows that neither abandoned request was delivered late, during the new
    // drain.
    EXPECT_EQ(deliveries_.size(), 1u);
}

TEST(HttpClientSupport, HttpsIsAvailable) {
    // Asks the linked libcurl what it was built with; its protocol list ends with a null pointer.
    // A build without TLS would pass the plain HTTP tests above and fail here.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    bool https = false;
    for (const char* const* p = info->protocols; *p; ++p) https = https || std::string(*p) == "https";
    EXPECT_TRUE(https);
    EXPECT_NE(info->features & CURL_VERSION_SSL, 0);
}
