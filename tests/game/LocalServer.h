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
};

// A local analytics server: records every POST and answers each path with a set text.
class LocalServer {
public:
    LocalServer() {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return !held_; });
            received_.push_back({request.target, request.body});
            auto answer = answers_.find(request.path);
            response.set_content(answer != answers_.end() ? answer->second : std::string(), "text/plain");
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
    void answer(const std::string& path, const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = text;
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
    std::map<std::string, std::string> answers_;
};
