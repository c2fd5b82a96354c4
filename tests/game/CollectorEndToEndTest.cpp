// The analytics client against the real collector of tools/collector.
#include <sqlite3.h>

#include "CollectorProcess.h"
#include "FakeHost.h"
#include "GameTestSupport.h"
#include "Platform/HttpClientNode.h"
#include "platform/HttpClient.h"

// Connects the shared HTTP client and the JNI bridge to objects that live as long as one test.
// SetUp needs dir_ from the base before it can name the database.
class CollectorEndToEndTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        db_ = dir_ + "collector.db";
        JniCall::setHostBridge(&host_);
    }
    void TearDown() override {
        // Pending answers are delivered while the bridge still points at host_. The shared client
        // and the bridge are reset afterwards because they outlive this fixture.
        deliverAnswers();
        HttpClientNode::sharedHttpClient()->setServerUrl("");
        JniCall::setHostBridge(nullptr);
        GameTest::TearDown();
    }
    // Answers arrive asynchronously, so the tests call this before they look at what a request
    // changed.
    void deliverAnswers() { jb::HttpClient::instance().waitForPending(15000); }

    std::string db_;
    FakeHost host_;
};

TEST_F(CollectorEndToEndTest, AUsageEventArrivesWithExactlyItsMembers) {
    CollectorProcess collector(db_);
    ASSERT_FALSE(collector.url().empty());
    HttpClientNode* client = HttpClientNode::sharedHttpClient();
    client->setServerUrl(collector.url());
    // The arguments come out below as eventId, ext1, ext2 and ext3, with both numbers turned into
    // strings.
    client->eventSend(46, 1, "total_4", "count_2");
    deliverAnswers();

    std::vector<nlohmann::ordered_json> stored = CollectorProcess::dump(db_);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["path"], "/datacenter/other.do");
    EXPECT_EQ(stored[0]["kind"], "event");
    // Comparing the dumped text also fixes the order and the string type of the members, which
    // ordered_json keeps.
    EXPECT_EQ(stored[0]["data"].dump(),
              R"({"roleId":"0","eventId":"46","appId":"10003","gameName":"pc","gameVer":"pc","gameSp":"pc",)"
              R"("ext1":"1","ext2":"total_4","ext3":"count_2"})");
}

TEST_F(CollectorEndToEndTest, RewardCodesAreRedeemedOnceAndABrokenAnswerIsANetworkError) {
    // The quote in the code shows that it survives the command line, the request and the stored
    // JSON unchanged.
    const std::string code = "JUICE\"400";
    ASSERT_TRUE(CollectorProcess::addCode(db_, code, 3));
    CollectorProcess collector(db_);
    ASSERT_FALSE(collector.url().empty());
    HttpClientNode* client = HttpClientNode::sharedHttpClient();
    client->setServerUrl(collector.url());
    GameConfigData* profile = GameConfigData::sharedGameConfigData();

    client->gainReward(code);   // answered "3"
    deliverAnswers();
    EXPECT_EQ(profile->getDiamond(), 400);
    client->gainReward(code);   // used already: answered "false"
    deliverAnswers();
    EXPECT_EQ(profile->getDiamond(), 400);

    // While another writer holds the database the collector answers 500 with an empty body.
    sqlite3* lock = nullptr;
    // BEGIN IMMEDIATE takes SQLite's write lock at once. The answer has to be delivered before the
    // ROLLBACK, or the collector could get the lock and answer normally.
    ASSERT_EQ(sqlite3_open(db_.c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    client->gainReward("ANY");
    deliverAnswers();
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    EXPECT_EQ(profile->getDiamond(), 400);

    EXPECT_EQ(host_.dialogResults(), (std::vector<std::string>{"true", "false", "netError"}));
    // A new object reads the save file, so this checks more than the shared profile in memory.
    EXPECT_EQ(GameConfigData().getDiamond(), 400);   // the credit was saved

    std::vector<nlohmann::ordered_json> stored = CollectorProcess::dump(db_);
    // Three requests were sent, but the one made under the lock was not stored.
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& request : stored) {
        EXPECT_EQ(request["path"], "/datacenter/prize.do");
        EXPECT_EQ(request["kind"], "reward");
        ASSERT_EQ(request["data"].size(), 2u);
        EXPECT_EQ(request["data"]["prizeStr"], code);
        EXPECT_EQ(request["data"]["roleId"], "0");
    }
    EXPECT_EQ(stored[0]["answer"], "3");
    EXPECT_EQ(stored[1]["answer"], "false");
}
