#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

struct Received {
    std::string target;
    std::string body;
    std::multimap<std::string, std::string> headers;
};

// A local analytics server: records every POST and answers each path with a set text.
class LocalServer {
public:
    LocalServer() {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return !held_; });
            std::multimap<std::string, std::string> headers(request.headers.begin(), request.headers.end());
            received_.push_back({request.target, request.body, std::move(headers)});
            auto answer = answers_.find(request.path);
            if (answer == answers_.end()) {
                response.set_content(std::string(), "text/plain");
                return;
            }
            response.status = answer->second.first;
            response.set_content(answer->second.second, "text/html");
        });
        server_.set_keep_alive_max_count(1);   // no idle connection holds up stop()
        port_ = server_.bind_to_any_port("127.0.0.1");   // listening from here on
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing before the loop runs, which would leave the thread to join forever.
        while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
    }
    ~LocalServer() {
        release();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& path, const std::string& text, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = {status, text};
    }
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // While held, requests wait in the server without an answer: a slow server.
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.clear();
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::vector<Received> received_;
    std::map<std::string, std::pair<int, std::string>> answers_;   // path -> status, text
};
