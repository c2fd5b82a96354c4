/*
 * Talks to the game server: fetches and stores the player's id, logs in, sends usage events and
 * redeems reward codes. Each request is built as a JSON body by requestBody and goes out through
 * post, which drops it when no server URL is set. Only the id and reward requests have a handler;
 * logins and events ignore their answers. The stored id links the calls, since the login, event
 * and reward bodies carry it as roleId.
 */
#include "Platform/HttpClientNode.h"

#include <climits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameData/GameConfigData.h"
#include "Platform/JniCall.h"
#include "base/Log.h"
#include "formats/Utf8.h"
#include "platform/HttpClient.h"
#include "platform/UserDefault.h"

HttpClientNode* HttpClientNode::m_singleObject = nullptr;
const char* const HttpClientNode::kAppId = "10003";
// Under another key, existing players would read as id 0 and requestUserId would ask for a new
// one.
const char* const HttpClientNode::kUserIdKey = "tovaUserId";

namespace {

const char* const kRolePath = "/datacenter/role.do?";
const char* const kLoginPath = "/datacenter/login.do?";
const char* const kPrizePath = "/datacenter/prize.do?";
const char* const kOtherPath = "/datacenter/other.do?";

// Paths of event kinds 1..20; kind 9 is sent by nothing and goes with the other usage events.
const char* const kEventPaths[20] = {
    "/datacenter/role.do?",    "/datacenter/regId.do?",        "/datacenter/logIn.do?",
    "/datacenter/prop.do?",    "/datacenter/guide.do?",        "/datacenter/missionEnter.do?",
    "/datacenter/missionDead.do?", kOtherPath, kOtherPath, kOtherPath,
    kOtherPath, kOtherPath, kOtherPath, kOtherPath, kOtherPath,
    kOtherPath, kOtherPath, kOtherPath, kOtherPath, kOtherPath,
};

using Fields = std::initializer_list<std::pair<const char*, std::string>>;

// "requestxml=" and the members in the given order, compact, with standard JSON escaping. Bytes
// that are not UTF-8 become U+FFFD rather than breaking the object.
std::string requestBody(Fields fields) {
    // ordered_json keeps insertion order, where the plain json type would sort the names.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : fields) object[name] = value;
    // With the default strict handler, dump throws on invalid UTF-8.
    return "requestxml=" + object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// An answer in the protocol's sense: the server was reached and said 2xx. An error page (500
// with HTML, say) is no answer.
bool answered(const jb::HttpResponse* response) {
    return response && response->succeeded && response->statusCode >= 200 && response->statusCode < 300;
}

// Written out because std::isspace is undefined for negative char values, which UTF-8 bytes can
// be.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

HttpClientNode* HttpClientNode::sharedHttpClient() {
    if (!m_singleObject) m_singleObject = new HttpClientNode();
    return m_singleObject;
}

// A request still under way holds its own reference, so the object may outlive this call; the next
// sharedHttpClient() then makes a new one.
void HttpClientNode::releaseHttpClient() {
    if (m_singleObject) m_singleObject->release();
    m_singleObject = nullptr;
}

void HttpClientNode::setServerUrl(const std::string& url) {
    // Trailing slashes go because each path starts with its own. An empty URL turns sending off.
    serverUrl_ = url;
    while (!serverUrl_.empty() && serverUrl_.back() == '/') serverUrl_.pop_back();
}

// 0 means that no id has been stored yet.
int HttpClientNode::userId() const { return jb::UserDefault::instance().getIntegerForKey(kUserIdKey, 0); }

const char* HttpClientNode::pathForEvent(int kind) {
    // Kinds outside the table count as 20, a general usage event. Kind 5 reads index 4, the guide
    // path.
    if (kind < 1 || kind > 20) kind = 20;
    return kEventPaths[kind - 1];
}

// Reads leading blanks, one optional sign and then digits up to the first other character, so
// "12\n" gives 12. Text without digits gives 0, and values beyond int are clamped.
int HttpClientNode::readDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once past INT_MAX + 1, further digits are skipped, which keeps value far from
        // overflowing. The extra 1 lets "-2147483648" come out exactly.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Leaves the last two characters readable: "ABCDEF" becomes "****EF". Codes of one or two
// characters are starred completely.
std::string HttpClientNode::maskRewardCode(const std::string& code) {
    // Characters, not bytes: a UTF-8 sequence is never cut.
    std::vector<size_t> starts;
    for (size_t at = 0; at < code.size();) {
        starts.push_back(at);
        // decode moves at past the character it read, which is what advances this loop.
        jb::utf8::decode(code, at);
    }
    if (starts.size() <= 2) return std::string(starts.size(), '*');
    return std::string(starts.size() - 2, '*') + code.substr(starts[starts.size() - 2]);
}

// Sends one request. A null handler means the answer is ignored; with an empty server URL the
// handler is not called at all, so a caller that must react has to check for that itself.
void HttpClientNode::post(const char* path, const std::string& body,
                          void (HttpClientNode::*handler)(const jb::HttpResponse*)) {
    if (serverUrl_.empty()) return;
    jb::HttpRequest request;
    request.url = serverUrl_ + path;
    request.body = body;
    request.tag = path;
    if (handler) {
        // The request keeps the client alive until its answer has been handled.
        jb::RefPtr<HttpClientNode> self(this);
        request.onResponse = [self, handler](const jb::HttpResponse& response) {
            (self.get()->*handler)(&response);
        };
    }
    jb::HttpClient::instance().send(std::move(request));
}

std::string HttpClientNode::getPlatformInf() {
    JniCall* host = JniCall::sharedJniCall();
    std::string body = requestBody({{"deviceId", host->getDeviceInf()},
                                    {"appId", kAppId},
                                    {"gameName", host->getGameName()},
                                    {"gameSp", host->getSpName()},
                                    {"gameVer", host->getGameVersionCode()},
                                    {"version", host->getSystemVersion()},
                                    {"position", host->getPos()},
                                    {"comm", host->getComm()}});
    jb::debugLog("buffer = %s", body.c_str());
    return body;
}

// A stored id leads to a login. Otherwise the device data is sent and writeUserId keeps the id
// from the answer, without a login following in that run.
void HttpClientNode::requestUserId() {
    if (userId() != 0) {
        loginReq();
        return;
    }
    post(kRolePath, getPlatformInf(), &HttpClientNode::writeUserId);
}

void HttpClientNode::loginReq() {
    JniCall* host = JniCall::sharedJniCall();
    std::string body = requestBody({{"roleId", std::to_string(userId())},
                                    {"appId", kAppId},
                                    {"gameName", host->getGameName()},
                                    {"gameSp", host->getSpName()},
                                    {"gameVer", host->getGameVersionCode()}});
    jb::debugLog("loginBufferSend = %s", body.c_str());
    post(kLoginPath, body, nullptr);
}

// Numbers travel as JSON strings like the texts. Before the server has given an id, roleId is "0".
void HttpClientNode::eventSend(int kind, int value, std::string text1, std::string text2) {
    JniCall* host = JniCall::sharedJniCall();
    const char* path = pathForEvent(kind);
    std::string body = requestBody({{"roleId", std::to_string(userId())},
                                    {"eventId", std::to_string(kind)},
                                    {"appId", kAppId},
                                    {"gameName", host->getGameName()},
                                    {"gameVer", host->getGameVersionCode()},
                                    {"gameSp", host->getSpName()},
                                    {"ext1", std::to_string(value)},
                                    {"ext2", std::move(text1)},
                                    {"ext3", std::move(text2)}});
    jb::debugLog("eventbuffer = %s%s", path, body.c_str());
    post(path, body, nullptr);
}

void HttpClientNode::gainReward(std::string code) {
    std::string body = requestBody({{"prizeStr", code}, {"roleId", std::to_string(userId())}});
    // A second body for the log only, so the full code is not written there; it must keep the
    // fields of the real one.
    std::string shown = requestBody({{"prizeStr", maskRewardCode(code)}, {"roleId", std::to_string(userId())}});
    jb::debugLog("bufferSend = %s", shown.c_str());
    // post would return silently here. The verdict arrives before gainReward returns, so the
    // caller must be ready for it.
    if (serverUrl_.empty()) {
        // No server to ask: the host's waiting dialog must still close.
        JniCall::sharedJniCall()->progressDialogDismiss("netError");
        return;
    }
    post(kPrizePath, body, &HttpClientNode::addReward);
}

// Any index outside 0 to 5, negative ones included, gets the default reward.
HttpClientNode::Reward HttpClientNode::rewardFor(int index) {
    switch (index) {
        case 0: return {10, 0, 0};
        case 1: return {100, 0, 0};
        case 2: return {200, 0, 0};
        case 3: return {400, 0, 0};
        case 4: return {150, 0, 0};
        case 5: return {30, 3, 3};
        default: return {50, 0, 0};
    }
}

void HttpClientNode::writeUserId(const jb::HttpResponse* response) {
    // Without an answer the id stays 0 and the next start asks again.
    if (!answered(response)) return;
    // A body that does not start with a number is stored as 0, which has the same effect as no id:
    // the next requestUserId asks again.
    int id = readDecimal(response->body);
    jb::platformLog(jb::LogPriority::Debug, "pulmox", "userId = %d", id);
    // Handed to the file writer at once; waiting for the disk here would hold up the frame.
    jb::UserDefault::instance().setIntegerForKey(kUserIdKey, id);
    jb::platformLog(jb::LogPriority::Debug, "pulmox", "writeUserId");
}

// Turns the prize answer into one verdict for the host and, for a valid code, a credit to the
// profile. A body of "5" selects reward 5 and reports "true".
void HttpClientNode::addReward(const jb::HttpResponse* response) {
    JniCall* host = JniCall::sharedJniCall();
    if (!response) {
        host->progressDialogDismiss("false");
        return;
    }
    // A request that never got an answer, or got an error status, reads as an empty one: the host
    // reports a network error and nothing is credited.
    const std::string text = answered(response) ? response->body : std::string();
    // Must be tested before the number is read: readDecimal would turn "false" into 0, which is a
    // valid reward index.
    if (text == "false") {
        host->progressDialogDismiss("false");
        return;
    }
    // Covers a 2xx answer with an empty body as well, which would also read as index 0.
    if (text.empty()) {
        host->progressDialogDismiss("netError");
        return;
    }
    // Stored before the verdict goes out, because "true" carries no amounts and whoever shows the
    // reward needs them by then.
    lastReward_ = rewardFor(readDecimal(text));
    host->progressDialogDismiss("true");
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->addDiamond(lastReward_.diamonds);
    profile->addSword(lastReward_.swords);
    profile->addDragon(lastReward_.dragons);
    // Saved right after crediting, so the reward does not depend on a later save.
    profile->writeData();
}
