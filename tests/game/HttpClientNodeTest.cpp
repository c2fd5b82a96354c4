/*
 * Drives the shared HttpClientNode against a LocalServer and checks both directions: the exact
 * target and body of a request, and what its answer does to the stored user id, the profile and
 * the result told to the FakeHost. The client's calls only start work, so a test runs
 * deliverAnswers() before it looks at the outcome. User defaults, profile, HTTP client and host
 * bridge are singletons; the fixture points them at its own server and host and detaches these
 * again. Requests sent together may arrive in either order, so such tests look them up by event
 * kind or target.
 */
#include <nlohmann/json.hpp>

#include "FakeHost.h"
#include "GameTestSupport.h"
#include "LocalServer.h"
#include "Platform/HttpClientNode.h"
#include "platform/HttpClient.h"

namespace {

// Cuts off the fixed prefix and parses the rest. With exceptions switched off, bad JSON comes back
// as a discarded value, which is why a caller can still test is_object(). The ordered type keeps
// members as they were sent, so begin() is the first one in the body.
nlohmann::ordered_json bodyObject(const std::string& body) {
    const std::string prefix = "requestxml=";
    EXPECT_EQ(body.rfind(prefix, 0), 0u) << body;
    return nlohmann::ordered_json::parse(body.substr(prefix.size()), nullptr, false);
}

// Tests read the stored id, the profile and the dialog results right after this without further
// waiting, so it has to cover the handling of the answers and not just the transfers.
void deliverAnswers() { jb::HttpClient::instance().waitForPending(5000); }

}  // namespace

// Server and host are members, so they are built before SetUp() and destroyed after TearDown():
// they outlive the URL and the pointer handed out below.
class HttpClientNodeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        JniCall::setHostBridge(&host_);
        client()->setServerUrl(server_.url());
    }
    // Answers are taken in while host, profile and folder still exist. The base comes last because
    // it purges the profile and removes the folder.
    void TearDown() override {
        deliverAnswers();
        // Whatever is still running is abandoned here: no answer of this test reaches the next one.
        jb::HttpClient::instance().shutdown();
        // The client outlives this test but server_ and host_ do not, so neither may stay
        // reachable through the singletons.
        client()->setServerUrl("");
        JniCall::setHostBridge(nullptr);
        GameTest::TearDown();
    }
    HttpClientNode* client() { return HttpClientNode::sharedHttpClient(); }
    // 0 stands for "no id yet": a missing key and a stored 0 read the same.
    int storedUserId() { return jb::UserDefault::instance().getIntegerForKey("tovaUserId", 0); }

    LocalServer server_;
    FakeHost host_;
};

TEST_F(HttpClientNodeTest, FirstStartAsksForAnIdAndTheNextLogsIn) {
    // The quote inside the device id makes escaping visible: dev"1 must go out as dev\"1 in the
    // body below.
    host_.strings = {{"getDeviceInf", "dev\"1"}, {"getGameName", "Juice Blade"}, {"getGameVersionCode", "3"}};
    // Answers are registered by path without the question mark, because the server looks them up
    // by request.path. The recorded target keeps the mark.
    server_.answer("/datacenter/role.do", "4711");
    client()->requestUserId();
    deliverAnswers();

    std::vector<Received> sent = server_.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/datacenter/role.do?");
    // Comparing the whole text also pins the member order and that numbers travel as strings,
    // which a comparison of parsed values by name would not show in full.
    EXPECT_EQ(sent[0].body,
              "requestxml={\"deviceId\":\"dev\\\"1\",\"appId\":\"10003\",\"gameName\":\"Juice Blade\",\"gameSp\":\"pc\","
              "\"gameVer\":\"3\",\"version\":\"pc\",\"position\":\"pc\",\"comm\":\"pc\"}");
    EXPECT_EQ(storedUserId(), 4711);
    EXPECT_TRUE(logged("pulmox: userId = 4711"));
    EXPECT_TRUE(logged("pulmox: writeUserId"));
    EXPECT_TRUE(logged("buffer = " + sent[0].body));

    jb::UserDefault::instance().reload();   // a new start reads the stored id
    // Drops the first request so that the size check counts the login alone. The answers set on
    // the server stay.
    server_.clear();
    client()->requestUserId();
    deliverAnswers();
    sent = server_.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/datacenter/login.do?");
    EXPECT_EQ(sent[0].body,
              "requestxml={\"roleId\":\"4711\",\"appId\":\"10003\",\"gameName\":\"Juice Blade\",\"gameSp\":\"pc\","
              "\"gameVer\":\"3\"}");
    EXPECT_TRUE(logged("loginBufferSend = " + sent[0].body));
}

TEST_F(HttpClientNodeTest, UserIdAnswersAreReadLikeTheCLibraryWithoutOverflow) {
    struct Case {
        const char* answer;
        int id;
    };
    // The rows cover leading blanks, text after the digits, no digits at all and both ends of the
    // range, where the value is clamped. The smallest int is written as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {{"812", 812}, {"  42abc", 42}, {"abc", 0}, {"", 0}, {"-9", -9},
                          {"99999999999999999999", 2147483647}, {"-99999999999999999999", -2147483647 - 1}};
    for (const Case& c : cases) {
        // A stored id would make requestUserId() log in, so without this reset the second row
        // would never reach role.do.
        jb::UserDefault::instance().setIntegerForKey("tovaUserId", 0);
        server_.answer("/datacenter/role.do", c.answer);
        client()->requestUserId();
        deliverAnswers();
        EXPECT_EQ(storedUserId(), c.id) << c.answer;
    }
    // Called directly for a tab, a plus sign and the first value above the int range, which is
    // clamped by one.
    EXPECT_EQ(HttpClientNode::readDecimal("\t+17 "), 17);
    EXPECT_EQ(HttpClientNode::readDecimal("2147483648"), 2147483647);
}

TEST_F(HttpClientNodeTest, UsageEventsGoToThePathOfTheirKind) {
    jb::UserDefault::instance().setIntegerForKey("tovaUserId", 77);
    // The number becomes ext1 and the two texts ext2 and ext3: kind 46 with 1 gives "eventId":"46"
    // and "ext1":"1".
    client()->eventSend(46, 1, "total_4", "count_2");
    client()->eventSend(0, 3, "", "");
    client()->eventSend(21, 4, "a", "b");
    client()->eventSend(6, 28, "count_1", "");
    deliverAnswers();

    std::vector<Received> sent = server_.received();
    ASSERT_EQ(sent.size(), 4u);
    // The arrival order is open, so requests are filed under their eventId. The four kinds differ,
    // so none replaces another.
    std::map<std::string, Received> byKind;
    for (const Received& r : sent) byKind[bodyObject(r.body)["eventId"].get<std::string>()] = r;
    EXPECT_EQ(byKind["46"].target, "/datacenter/other.do?");
    EXPECT_EQ(byKind["46"].body,
              "requestxml={\"roleId\":\"77\",\"eventId\":\"46\",\"appId\":\"10003\",\"gameName\":\"pc\",\"gameVer\":\"pc\","
              "\"gameSp\":\"pc\",\"ext1\":\"1\",\"ext2\":\"total_4\",\"ext3\":\"count_2\"}");
    EXPECT_TRUE(logged("eventbuffer = /datacenter/other.do?" + byKind["46"].body));
    EXPECT_EQ(byKind["0"].target, "/datacenter/other.do?");
    EXPECT_EQ(byKind["21"].target, "/datacenter/other.do?");
    EXPECT_EQ(byKind["6"].target, "/datacenter/missionEnter.do?");
    EXPECT_EQ(bodyObject(byKind["6"].body)["ext1"], "28");

    // Only elements 1 to 7 are given; 8 to 20 are null and stand for the common path. Kind 6 must
    // give missionEnter.do, kind 8 finds null and must give other.do.
    const char* paths[21] = {nullptr,
                             "/datacenter/role.do?",         "/datacenter/regId.do?",       "/datacenter/logIn.do?",
                             "/datacenter/prop.do?",         "/datacenter/guide.do?",       "/datacenter/missionEnter.do?",
                             "/datacenter/missionDead.do?"};
    for (int kind = 1; kind <= 20; ++kind) {
        EXPECT_STREQ(HttpClientNode::pathForEvent(kind), paths[kind] ? paths[kind] : "/datacenter/other.do?") << kind;
    }
    // A negative kind must also end at the common path.
    EXPECT_STREQ(HttpClientNode::pathForEvent(-5), "/datacenter/other.do?");
}

TEST_F(HttpClientNodeTest, EventsBeforeAnIdCarryRoleIdZero) {
    // The fresh profile holds no id. The event is still sent, with "0" as the role, and not kept
    // back until an id arrives.
    client()->eventSend(4, 2, "use_dragon", "");
    deliverAnswers();
    std::vector<Received> sent = server_.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/datacenter/prop.do?");
    EXPECT_EQ(bodyObject(sent[0].body)["roleId"], "0");
}

TEST_F(HttpClientNodeTest, RewardAnswersCreditTheProfileAndTellTheHost) {
    struct Case {
        const char* answer;
        const char* told;
        int diamonds, swords, dragons;
    };
    // Only the exact word "false" is a refusal. Other text is read as a number: "prize" and
    // "False" give 0 and so 10 diamonds, while -1 and a value too large for an int get the same 50
    // as 6. Answer 5 is the one that also adds swords and dragons.
    const Case cases[] = {
        {"3", "true", 400, 0, 0},   {"false", "false", 0, 0, 0}, {"", "netError", 0, 0, 0},
        {"0", "true", 10, 0, 0},    {"1", "true", 100, 0, 0},    {"2", "true", 200, 0, 0},
        {"4", "true", 150, 0, 0},   {"5", "true", 30, 3, 3},     {"6", "true", 50, 0, 0},
        {"-1", "true", 50, 0, 0},   {"prize", "true", 10, 0, 0}, {"99999999999999999", "true", 50, 0, 0},
        {"False", "true", 10, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 1 diamond shows that a reward is added and not set: answer 3 must give
        // 401. The starting state is saved first, so the file check at the end passes for a reward
        // only if the credit itself was written.
        GameConfigData* profile = restartProfile();
        profile->setDiamond(1);
        profile->setSwordNum(0);
        profile->setDragonNum(0);
        profile->writeData();
        // The comparison expects exactly one dialog result, so those of earlier rows have to go.
        host_.calls.clear();
        server_.answer("/datacenter/prize.do", c.answer);
        client()->gainReward("CODE");
        deliverAnswers();
        EXPECT_EQ(host_.dialogResults(), std::vector<std::string>{c.told}) << c.answer;
        EXPECT_EQ(profile->getDiamond(), 1 + c.diamonds) << c.answer;
        EXPECT_EQ(profile->getSwordNum(), c.swords) << c.answer;
        EXPECT_EQ(profile->getDragonNum(), c.dragons) << c.answer;
        // A credit is saved at once.
        EXPECT_EQ(GameConfigData().getDiamond(), 1 + c.diamonds) << c.answer;
    }
}

// An error status is no answer, whatever its page says: a reward is a network error and credits
// nothing, and a user id is not stored (the next start asks again).
TEST_F(HttpClientNodeTest, ErrorStatusesAreNetworkErrors) {
    struct Case {
        int status;
        const char* page;
    };
    // The pages "3", "1" and "4" would credit 400, 100 and 150 diamonds with status 200, so these
    // rows show that the status is judged before the text.
    const Case cases[] = {{500, "<html><body>500 Internal Server Error</body></html>"}, {404, "3"},
                          {503, "1"}, {302, "4"}};
    for (const Case& c : cases) {
        GameConfigData* profile = restartProfile();
        profile->setDiamond(1);
        profile->writeData();
        host_.calls.clear();
        server_.answer("/datacenter/prize.do", c.page, c.status);
        client()->gainReward("CODE");
        deliverAnswers();
        EXPECT_EQ(host_.dialogResults(), std::vector<std::string>{"netError"}) << c.status;
        EXPECT_EQ(profile->getDiamond(), 1) << c.status;
        EXPECT_EQ(GameConfigData().getDiamond(), 1) << c.status;

        // The id must be 0 for role.do to be asked at all; a valid 4711 in an error page must then
        // leave it at 0.
        jb::UserDefault::instance().setIntegerForKey("tovaUserId", 0);
        server_.answer("/datacenter/role.do", "4711", c.status);
        client()->requestUserId();
        deliverAnswers();
        EXPECT_EQ(storedUserId(), 0) << c.status;
    }
}

// The body goes out raw, as the protocol says: no Content-Type (a form decoder would split codes
// with "&" or "+"), no Accept, nothing beyond what HTTP itself needs. The two requests run at
// once, so the server may receive them in either order.
TEST_F(HttpClientNodeTest, RequestsCarryNoContentTypeOrOtherExtraHeaders) {
    client()->gainReward("A&B+C=D");
    client()->eventSend(4, 1, "use_dragon", "");
    deliverAnswers();
    std::vector<Received> sent = server_.received();
    ASSERT_EQ(sent.size(), 2u);
    std::map<std::string, Received> byTarget;
    for (const Received& r : sent) {
        std::vector<std::string> names;
        for (const auto& [name, value] : r.headers) {
            // httplib adds these four entries on the server side. They never crossed the wire and
            // would spoil the comparison.
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                names.push_back(name);
        }
        // The multimap is sorted by name, so this order does not depend on how the client sent the
        // headers.
        EXPECT_EQ(names, (std::vector<std::string>{"Content-Length", "Host"})) << r.target;
        byTarget[r.target] = r;
    }
    // Checked before the lookups because operator[] would quietly insert an empty record for a
    // missing target.
    ASSERT_EQ(byTarget.count("/datacenter/prize.do?"), 1u);
    ASSERT_EQ(byTarget.count("/datacenter/prop.do?"), 1u);
    EXPECT_EQ(byTarget["/datacenter/prize.do?"].body, "requestxml={\"prizeStr\":\"A&B+C=D\",\"roleId\":\"0\"}");
    EXPECT_EQ(bodyObject(byTarget["/datacenter/prop.do?"].body)["ext2"], "use_dragon");
}

TEST_F(HttpClientNodeTest, ARewardCodeIsSentAsOneEscapedMember) {
    jb::UserDefault::instance().setIntegerForKey("tovaUserId", 5);
    // The code holds a quote, a brace, a backslash, a newline, a control byte, a three-byte UTF-8
    // character and text that looks like a second roleId. Pasted in unescaped it would change the
    // object; the checks want two members, roleId 5 and the code unchanged.
    const std::string code = "A\"},\"roleId\":\"9\\\n\x01\xe4\xbd\xa0";
    client()->gainReward(code);
    deliverAnswers();
    std::vector<Received> sent = server_.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/datacenter/prize.do?");
    nlohmann::ordered_json object = bodyObject(sent[0].body);
    ASSERT_TRUE(object.is_object()) << sent[0].body;
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.begin().key(), "prizeStr");
    EXPECT_EQ(object["prizeStr"], code);
    EXPECT_EQ(object["roleId"], "5");
    EXPECT_EQ(sent[0].body.find('\n'), std::string::npos);
    // The code itself stays out of the logs.
    for (const std::string& line : log_) EXPECT_EQ(line.find("A\\\"},"), std::string::npos) << line;
}

TEST_F(HttpClientNodeTest, BytesThatAreNotUtf8StillMakeOneObject) {
    // Each of the two invalid bytes is replaced by U+FFFD, three bytes in UTF-8, so the request is
    // still valid JSON and is sent.
    client()->gainReward(std::string("bad\xff\xfe", 5));
    deliverAnswers();
    std::vector<Received> sent = server_.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyObject(sent[0].body)["prizeStr"], "bad\xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(HttpClientNodeTest, AServerThatIsDownChangesNothingButTelemetry) {
    // Nothing is expected to listen on port 1, so connecting fails. Of the three calls only the
    // reward tells the host; the id request and the event fail silently.
    client()->setServerUrl("http://127.0.0.1:1");
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    client()->requestUserId();
    client()->eventSend(8, 3, "score_1", "coin_2");
    client()->gainReward("CODE");
    deliverAnswers();
    EXPECT_EQ(storedUserId(), 0);
    EXPECT_EQ(profile->getDiamond(), 0);
    EXPECT_EQ(host_.dialogResults(), std::vector<std::string>{"netError"});
}

TEST_F(HttpClientNodeTest, ASlowServerHoldsUpNoCall) {
    // Held before the calls, or an answer could be in before the count of two is checked.
    server_.hold();
    server_.answer("/datacenter/prize.do", "1");
    client()->gainReward("CODE");
    client()->eventSend(18, 2, "coin_5", "diamond_1");
    // Both calls came back while the server still sits on the requests.
    EXPECT_EQ(jb::HttpClient::instance().inFlight(), 2u);
    EXPECT_TRUE(host_.dialogResults().empty());
    // Has to come before deliverAnswers(), which would otherwise wait for requests the server
    // keeps back.
    server_.release();
    deliverAnswers();
    EXPECT_EQ(host_.dialogResults(), std::vector<std::string>{"true"});
    EXPECT_EQ(GameConfigData::sharedGameConfigData()->getDiamond(), 100);
}

TEST_F(HttpClientNodeTest, WithoutAServerNothingIsSent) {
    client()->setServerUrl("");
    client()->requestUserId();
    client()->eventSend(46, 1, "total_4", "count_2");
    client()->gainReward("CODE");
    // Checked before waiting, so it shows that no request was started, not that one has already
    // ended. The reward still gets its netError, and the event is still logged in full.
    EXPECT_EQ(jb::HttpClient::instance().inFlight(), 0u);
    deliverAnswers();
    EXPECT_TRUE(server_.received().empty());
    EXPECT_EQ(host_.dialogResults(), std::vector<std::string>{"netError"});
    EXPECT_TRUE(logged("eventbuffer = /datacenter/other.do?requestxml={\"roleId\":\"0\",\"eventId\":\"46\",\"appId\":"
                       "\"10003\",\"gameName\":\"pc\",\"gameVer\":\"pc\",\"gameSp\":\"pc\",\"ext1\":\"1\",\"ext2\":"
                       "\"total_4\",\"ext3\":\"count_2\"}"));
}

TEST_F(HttpClientNodeTest, MissingAnswerObjectTellsFalse) {
    // Both handlers are called directly, so there is nothing to wait for. An absent answer object
    // is told as "false", unlike a failed transfer, which is "netError".
    client()->addReward(nullptr);
    client()->writeUserId(nullptr);
    EXPECT_EQ(host_.dialogResults(), std::vector<std::string>{"false"});
    EXPECT_EQ(storedUserId(), 0);
}
