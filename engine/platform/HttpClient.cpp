/*
 * Sends HTTP POST requests through libcurl on one worker thread and hands the answers back on the
 * main thread. send() queues a Job and starts the worker if none runs; loop() moves waiting jobs
 * into curl's multi handle, finish() turns each ended transfer into a response, and deliver()
 * posts it to MainThreadQueue, whose draining runs the handler. A Run object, shared by the worker
 * and the posted answers, carries the in-flight count and tells late answers that their client was
 * shut down.
 */
#include "platform/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "base/Log.h"
#include "base/MainThreadQueue.h"

namespace jb {

namespace {

constexpr size_t kMaxActive = 16;    // transfers running at once
constexpr size_t kMaxWaiting = 512;  // queued behind them; more fail at once

// What one run of the worker shares with the answers it posts. After shutdown() the old run is
// dead: its answers still sitting in the main-thread queue are dropped, not delivered.
struct Run {
    std::atomic<bool> alive{true};
    // Raised by send(), lowered just before the handler runs. Answers dropped after a shutdown
    // never lower it, but the next start() makes a new Run that counts from 0.
    std::atomic<size_t> inFlight{0};
    std::mutex mutex;
    std::condition_variable posted;
    // Only grows, so waitForPending() can tell that something was posted since it last looked,
    // even if the notification came before it began to wait.
    unsigned long postedCount = 0;
};

// Curl keeps pointers into the job (body, answer, error text), so it lives behind a unique_ptr and
// stays at one address until its transfer has ended.
struct Job {
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string answer;
    size_t maxBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Job() {
        // The easy handle goes first because it refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

// Curl calls this once per piece received. With a limit of 1048576 and 1048000 bytes held, a piece
// of 576 still fits and one of 577 ends the transfer.
size_t collectAnswer(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * count;
    if (job->answer.size() + bytes > job->maxBytes) {
        // Curl reports the stop as a plain write error; this flag lets finish() name the size as
        // the reason.
        job->tooLarge = true;
        return 0;  // makes curl stop the transfer
    }
    job->answer.append(data, bytes);
    return bytes;
}

std::string tooLargeText(size_t maxBytes) {
    return "answer too large (over " + std::to_string(maxBytes) + " bytes)";
}

}  // namespace

struct HttpClient::Impl {
    // The timeouts are atomic because the main thread sets them while the worker reads them in
    // begin(); a change reaches requests that have not begun, queued ones included.
    std::atomic<long> connectMs{10000};
    std::atomic<long> totalMs{30000};
    // 1048576 bytes by default. send() copies it into the job, so a later change leaves queued
    // requests alone.
    std::atomic<size_t> maxBytes{1u << 20};

    std::mutex mutex;  // guards waiting, stopping
    std::deque<std::unique_ptr<Job>> waiting;
    bool stopping = false;
    CURLM* multi = nullptr;
    std::thread worker;
    std::shared_ptr<Run> run;  // main thread only

    void start() {
        run = std::make_shared<Run>();
        multi = curl_multi_init();
        stopping = false;
        worker = std::thread(&Impl::loop, this, run);
    }

    // Does nothing without a run, so it can be called twice. The multi handle is freed only after
    // join(), since the worker uses it until it ends.
    void stop() {
        if (!run) return;
        run->alive = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        // Without this the worker could sit in its poll for up to a second before seeing the flag.
        curl_multi_wakeup(multi);
        worker.join();
        curl_multi_cleanup(multi);
        multi = nullptr;
        waiting.clear();
        run.reset();
    }

    // Posts the answer for the main thread; the handler runs there exactly once (or never, when
    // the client was shut down first).
    static void deliver(const std::shared_ptr<Run>& run, HttpRequest& request, HttpResponse response) {
        response.tag = request.tag;
        MainThreadQueue::instance().post(
            [run, handler = std::move(request.onResponse), response = std::move(response)]() {
                if (!run->alive) return;
                // Lowered before the handler, which therefore does not count its own request when
                // it asks inFlight().
                run->inFlight--;
                if (handler) handler(response);
            });
        // Counted after the post, so a waiter woken by it finds the answer already in the queue.
        std::lock_guard<std::mutex> lock(run->mutex);
        ++run->postedCount;
        run->posted.notify_all();
    }

    // Runs on the worker with the mutex held. On false the caller still owns the job, whose
    // destructor frees whatever was made here.
    bool begin(Job& job) {
        job.easy = curl_easy_init();
        if (!job.easy) return false;
        CURL* e = job.easy;
        // Only what the request asks for: libcurl's own form-encoded Content-Type and its
        // "Accept: */*" are removed, and there is no 100-continue round trip.
        const std::string contentType =
            job.request.contentType.empty() ? "Content-Type:" : "Content-Type: " + job.request.contentType;
        job.headers = curl_slist_append(job.headers, contentType.c_str());
        job.headers = curl_slist_append(job.headers, "Accept:");
        job.headers = curl_slist_append(job.headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_URL, job.request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Curl does not copy the body, it reads it from the job; the explicit size lets a body
        // contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.request.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.request.body.size()));
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
        // Keeps curl from using signals for timeouts, which would not suit a thread other than the
        // main one.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs.load());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs.load());
        // Refuses at once an answer whose announced length is over the limit; collectAnswer()
        // catches those that announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collectAnswer);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorText);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
        return curl_multi_add_handle(multi, e) == CURLM_OK;
    }

    // Success means that an answer arrived, whatever its status: a 404 gives succeeded true and
    // statusCode 404.
    static void finish(const std::shared_ptr<Run>& run, Job& job, CURLcode result) {
        HttpResponse response;
        if (result == CURLE_OK) {
            response.succeeded = true;
            curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
            response.body = std::move(job.answer);
        } else if (job.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = tooLargeText(job.maxBytes);
        } else {
            response.error = job.errorText[0] ? job.errorText : curl_easy_strerror(result);
        }
        deliver(run, job.request, std::move(response));
    }

    void loop(std::shared_ptr<Run> run) {
        std::map<CURL*, std::unique_ptr<Job>> active;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
                while (active.size() < kMaxActive && !waiting.empty()) {
                    std::unique_ptr<Job> job = std::move(waiting.front());
                    waiting.pop_front();
                    if (begin(*job)) {
                        CURL* easy = job->easy;
                        active.emplace(easy, std::move(job));
                    } else {
                        HttpResponse failed;
                        failed.error = "can not start the request";
                        deliver(run, job->request, std::move(failed));
                    }
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto it = active.find(message->easy_handle);
                if (it == active.end()) continue;
                curl_multi_remove_handle(multi, it->first);
                finish(run, *it->second, message->data.result);
                active.erase(it);
            }
            // Sleeps until a transfer has something to do, send() or stop() wakes it, or a second
            // has passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Abandoned: removing a handle from the multi stack ends its transfer at once.
        for (auto& entry : active) curl_multi_remove_handle(multi, entry.first);
        active.clear();
    }
};

HttpClient& HttpClient::instance() {
    // The queue answers are posted to must outlive the client, so it is created first.
    MainThreadQueue::instance();
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
    impl_->stop();
    curl_global_cleanup();
}

void HttpClient::send(HttpRequest request) {
    Impl& impl = *impl_;
    if (!impl.run) impl.start();
    // Refused requests count too, as every delivered answer takes one off.
    impl.run->inFlight++;
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->maxBytes = impl.maxBytes.load();
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (impl.waiting.size() < kMaxWaiting) {
            impl.waiting.push_back(std::move(job));
        }
    }
    // The job is moved away only when there was room, so one still held here was refused. Its
    // failure goes through the queue as well, and the handler never runs inside send().
    if (job) {
        log("http: too many requests waiting, dropping one to %s", job->request.url.c_str());
        HttpResponse failed;
        failed.error = "too many requests waiting";
        Impl::deliver(impl.run, job->request, std::move(failed));
        return;
    }
    curl_multi_wakeup(impl.multi);
}

void HttpClient::setConnectTimeoutSeconds(int seconds) { setConnectTimeoutMilliseconds(seconds * 1000L); }
void HttpClient::setTimeoutSeconds(int seconds) { setTimeoutMilliseconds(seconds * 1000L); }
// Curl reads 0 as its own default here and as no limit for the whole transfer, so 0 or less
// becomes 1 ms in both setters.
void HttpClient::setConnectTimeoutMilliseconds(long ms) { impl_->connectMs = ms > 0 ? ms : 1; }
void HttpClient::setTimeoutMilliseconds(long ms) { impl_->totalMs = ms > 0 ? ms : 1; }
void HttpClient::setMaxResponseBytes(size_t bytes) { impl_->maxBytes = bytes; }

size_t HttpClient::inFlight() const { return impl_->run ? impl_->run->inFlight.load() : 0; }

// Handlers run inside this call, through drain(). The deadline covers the whole wait, not each
// answer, and passing it cancels nothing.
void HttpClient::waitForPending(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // An own reference, because a handler may call shutdown(), which resets the client's.
    std::shared_ptr<Run> run = impl_->run;
    if (!run) return;
    for (;;) {
        unsigned long seen;
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            // Read before draining: an answer posted during or after the drain changes the count,
            // so the wait below returns at once and the loop drains again.
            seen = run->postedCount;
        }
        MainThreadQueue::instance().drain();
        if (run->inFlight == 0 || !run->alive) return;
        std::unique_lock<std::mutex> lock(run->mutex);
        if (!run->posted.wait_until(lock, deadline, [&] { return run->postedCount != seen; })) return;
    }
}

// Handlers of unanswered requests never run. A later send() starts a new worker.
void HttpClient::shutdown() { impl_->stop(); }

}  // namespace jb
