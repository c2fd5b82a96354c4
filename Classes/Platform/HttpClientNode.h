#pragma once
#include <string>

#include "base/Ref.h"

namespace jb {
struct HttpResponse;
}

// Client of the analytics server: user id, logins, usage events and reward codes. Requests are
// POSTs of "requestxml=" followed by a compact JSON object of strings; they leave on the engine's
// HTTP worker and their answers arrive on the main thread, so no frame waits for the server.
class HttpClientNode : public jb::Ref {
public:
    static HttpClientNode* sharedHttpClient();
    static void releaseHttpClient();   // drops the singleton's reference (application shutdown)

    // Base URL of the server, e.g. "http://127.0.0.1:8080"; empty (the default) sends nothing.
    void setServerUrl(const std::string& url);
    const std::string& serverUrl() const { return serverUrl_; }

    void requestUserId();
    void loginReq();
    std::string getPlatformInf();
    void eventSend(int kind, int value, std::string text1, std::string text2);
    void gainReward(std::string code);

    // Answer handlers; a null response means no answer object at all.
    void writeUserId(const jb::HttpResponse* response);
    void addReward(const jb::HttpResponse* response);

    // What a reward index (the server's answer to a code) credits.
    struct Reward {
        int diamonds = 0;
        int swords = 0;
        int dragons = 0;
    };
    static Reward rewardFor(int index);
    // The reward of the last code the server accepted in this run: the host's dialog shows it.
    const Reward& lastReward() const { return lastReward_; }

    static const char* pathForEvent(int kind);
    // The C library's decimal reading (blanks, sign, leading digits; none gives 0), clamped to
    // the 32-bit range instead of overflowing.
    static int readDecimal(const std::string& text);
    // A reward code as the logs show it: stars, then its last two characters.
    static std::string maskRewardCode(const std::string& code);

    static const char* const kAppId;
    static const char* const kUserIdKey;

private:
    HttpClientNode() = default;
    int userId() const;
    void post(const char* path, const std::string& body, void (HttpClientNode::*handler)(const jb::HttpResponse*));

    std::string serverUrl_;
    Reward lastReward_;
    static HttpClientNode* m_singleObject;
};
