/*
 * Tests the collector at three levels: its body parser alone, its server running in a thread of
 * the test, and its binary as a separate process. The server tests post a body over HTTP or a
 * plain socket, check the status and answer, then read the store's dump to see what was recorded.
 * The helpers build request bodies and turn dumped records back into member lists, keeping the
 * order so that comparisons notice a changed sequence. In the fixture the port must be bound
 * before the server thread and the client are started.
 */
#include "CollectorServer.h"
#include "Protocol.h"
#include "Store.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using collector::Members;
using ordered = nlohmann::ordered_json;

namespace {

// The JSON goes in raw, without percent encoding. The ordered object writes the members in the
// sequence given, where the default JSON type would sort them by name.
std::string requestBody(const Members& members)
{
    ordered object = ordered::object();
    for (const auto& [name, value] : members)
        object[name] = value;
    return "requestxml=" + object.dump();
}

// The dump holds one JSON object per line. A line that doesn't parse throws, which fails the
// calling test.
std::vector<ordered> dumpLines(collector::Store& store)
{
    std::stringstream out;
    EXPECT_TRUE(store.dump(out));
    std::vector<ordered> lines;
    for (std::string line; std::getline(out, line);)
        lines.push_back(ordered::parse(line));
    return lines;
}

// Reading a value that isn't a string throws, so a comparison through this helper also shows that
// the values were stored as strings.
Members membersOf(const ordered& data)
{
    Members members;
    for (const auto& [name, value] : data.items())
        members.emplace_back(name, value.get<std::string>());
    return members;
}

const Members kPlatform = {{"deviceId", "pc"}, {"appId", "10003"}, {"gameName", "pc"},
                           {"gameSp", "pc"},   {"gameVer", "pc"},   {"version", "pc"},
                           {"position", "pc"}, {"comm", "pc"}};

// A collector on a private in-memory database, served on a free port of 127.0.0.1.
class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // Each test gets an empty database, which is why user ids start at 1 in every test.
        store = collector::Store::open(":memory:", error);
        ASSERT_TRUE(store) << error;
        server = std::make_unique<collector::CollectorServer>(*store);
        // Port 0 lets the system pick a free port, and bind returns the one it picked.
        port = server->bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->run(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at an assertion. The thread is then not joinable,
        // and the server may not exist.
        if (thread.joinable()) {
            // Stopping the server lets run() return. Without it the join would wait forever, and
            // without the join the thread's destructor would end the process.
            server->stop();
            thread.join();
        }
    }

    // Posts like the game: raw body, no form encoding; returns "status answer".
    std::string post(const std::string& path, const std::string& body)
    {
        httplib::Result result = client->Post(path.c_str(), body, "application/x-www-form-urlencoded");
        // A failed transfer has no status, so it gets a text that no expected answer matches. An
        // empty answer leaves the space behind the status, as in "200 ".
        if (!result)
            return "no answer";
        return std::to_string(result->status) + " " + result->body;
    }

    // Members are destroyed from the last to the first, so the server goes before the store it
    // refers to.
    std::unique_ptr<collector::Store> store;
    std::unique_ptr<collector::CollectorServer> server;
    std::thread thread;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
};

TEST_F(CollectorTest, HandsOutANewUserIdForEachUserIdRequest)
{
    EXPECT_EQ(post("/datacenter/role.do?", requestBody(kPlatform)), "200 1");
    EXPECT_EQ(post("/datacenter/role.do?", requestBody(kPlatform)), "200 2");

    std::vector<ordered> lines = dumpLines(*store);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["kind"], "user");
    EXPECT_EQ(lines[1]["answer"], "2");
    // Members compare as a sequence, so this covers order as well as content.
    EXPECT_EQ(membersOf(lines[1]["data"]), kPlatform);
}

TEST_F(CollectorTest, StoresLoginsAndEventsWithTheirMembersInOrder)
{
    const Members login = {{"roleId", "7"}, {"appId", "10003"}, {"gameName", "pc"},
                           {"gameSp", "pc"}, {"gameVer", "pc"}};
    const Members event = {{"roleId", "7"},    {"eventId", "46"}, {"appId", "10003"},
                           {"gameName", "pc"}, {"gameVer", "pc"}, {"gameSp", "pc"},
                           {"ext1", "1"},      {"ext2", "total_4"}, {"ext3", "count_2"}};
    // Kind 1 events share the user-id path; their "eventId" keeps them events.
    const Members roleEvent = {{"roleId", "7"}, {"eventId", "1"}};
    EXPECT_EQ(post("/datacenter/login.do?", requestBody(login)), "200 ");
    EXPECT_EQ(post("/datacenter/other.do?", requestBody(event)), "200 ");
    EXPECT_EQ(post("/datacenter/role.do?", requestBody(roleEvent)), "200 ");

    std::vector<ordered> lines = dumpLines(*store);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["path"], "/datacenter/login.do");
    EXPECT_EQ(lines[0]["kind"], "login");
    EXPECT_EQ(membersOf(lines[0]["data"]), login);
    EXPECT_EQ(lines[1]["path"], "/datacenter/other.do");
    EXPECT_EQ(lines[1]["kind"], "event");
    EXPECT_EQ(membersOf(lines[1]["data"]), event);
    // A request that was answered with an empty body has no "answer" member in its record.
    EXPECT_FALSE(lines[1].contains("answer"));
    EXPECT_EQ(lines[2]["kind"], "event");
}

TEST_F(CollectorTest, RewardCodeAnswersItsIndexOnceThenFalse)
{
    // The quotation mark arrives escaped, so the body is one object with two members.
    const std::string quoted = "GIFT\"5";
    ASSERT_EQ(store->addCode("SPRING", 3), collector::Store::AddResult::Added);
    ASSERT_EQ(store->addCode(quoted, 5), collector::Store::AddResult::Added);
    // The refused second add leaves the first index in place: the code still answers 3 below, not
    // 1.
    EXPECT_EQ(store->addCode("SPRING", 1), collector::Store::AddResult::Exists);

    auto redeem = [&](const std::string& code) {
        return post("/datacenter/prize.do?", requestBody({{"prizeStr", code}, {"roleId", "7"}}));
    };
    EXPECT_EQ(redeem("SPRING"), "200 3");
    EXPECT_EQ(redeem("SPRING"), "200 false");
    // Codes are matched with their case, so the lower-case spelling is unknown.
    EXPECT_EQ(redeem("spring"), "200 false");
    EXPECT_EQ(redeem("NOSUCHCODE"), "200 false");
    EXPECT_EQ(redeem(quoted), "200 5");

    std::vector<ordered> lines = dumpLines(*store);
    // Refused redemptions are recorded as well, which makes five records for five requests.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(membersOf(lines[4]["data"]), (Members{{"prizeStr", quoted}, {"roleId", "7"}}));
    EXPECT_EQ(lines[4]["answer"], "5");
}

TEST_F(CollectorTest, RefusesMalformedBodiesAndStoresNothing)
{
    // Bodies that must be refused, among them a missing prefix, an unescaped quotation mark, a
    // number or an object as a value, a repeated name, text after the object, a percent escape cut
    // short, a byte that isn't UTF-8 and a body over the size limit.
    const std::string bodies[] = {
        "",
        "{\"roleId\":\"7\"}",
        "requestxml=",
        "requestxml={\"prizeStr\":\"a\"b\",\"roleId\":\"7\"}",
        "requestxml={\"roleId\":7}",
        "requestxml={\"roleId\":\"7\",\"roleId\":\"8\"}",
        "requestxml={\"roleId\":{\"x\":\"7\"}}",
        "requestxml=[\"7\"]",
        "requestxml={\"roleId\":\"7\"}{}",
        "requestxml=%7B%22roleId%22%3A%227%22%7",
        std::string("requestxml={\"roleId\":\"\xff\"}"),
        "requestxml={\"roleId\":\"" + std::string(collector::CollectorServer::kMaxBody, 'x') + "\"}",
    };
    for (const std::string& body : bodies) {
        // Shortened so that the oversized body doesn't flood a failure message.
        SCOPED_TRACE(body.substr(0, 60));
        std::string answer = post("/datacenter/login.do?", body);
        EXPECT_TRUE(answer == "400 " || answer == "413 ") << answer;
    }
    EXPECT_EQ(post("/datacenter/unknown.do?", requestBody(kPlatform)), "404 ");
    EXPECT_TRUE(dumpLines(*store).empty());
    // The server still works after the refusals, and none of them used up a user id.
    EXPECT_EQ(post("/datacenter/role.do?", requestBody(kPlatform)), "200 1");
}

// A plain TCP connection to the collector, for what an HTTP client library would not send.
int connectTo(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connection is reported but doesn't stop the function. The caller closes the
    // descriptor in either case.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Content-Length tells the server where this body ends, and so where the next request on the same
// connection begins.
std::string rawPost(const std::string& path, const std::string& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Requests sent one after the other on one connection without waiting (pipelined) are each
// answered in order and each stored (only the first used to be).
TEST_F(CollectorTest, PipelinedRequestsAreEachAnsweredAndStored)
{
    const Members login = {{"roleId", "7"}, {"appId", "10003"}, {"gameName", "pc"},
                           {"gameSp", "pc"}, {"gameVer", "pc"}};
    // Six requests: a user id, four logins and a second user id. The ids 1 and 2 mark the first
    // and the last answer.
    std::string pipeline = rawPost("/datacenter/role.do?", requestBody(kPlatform));
    for (int i = 0; i < 4; ++i)
        pipeline += rawPost("/datacenter/login.do?", requestBody(login));
    pipeline += rawPost("/datacenter/role.do?", requestBody(kPlatform));
    int fd = connectTo(port);
    ASSERT_EQ(send(fd, pipeline.data(), pipeline.size(), 0), static_cast<ssize_t>(pipeline.size()));

    std::string answers;
    // Counts the status lines received so far, starting over on each call because more text may
    // have arrived.
    auto count = [&answers] {
        std::size_t n = 0;
        for (std::size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos;
             at = answers.find("HTTP/1.1 200", at + 1))
            ++n;
        return n;
    };
    char buffer[4096];
    // Six status lines are not enough, since the last body may arrive in a later piece. The loop
    // therefore also waits for the "2" behind the last header. That search runs once six status
    // lines are there, so rfind finds one.
    while (count() < 6 || answers.find("\r\n\r\n2", answers.rfind("HTTP/1.1 200")) == std::string::npos) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // A closed connection or an error ends the wait, and the checks below then report what is
        // missing.
        if (n <= 0)
            break;
        answers.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    EXPECT_EQ(count(), 6u) << answers;
    EXPECT_LT(answers.find("\r\n\r\n1"), answers.find("\r\n\r\n2")) << "answered in order";

    std::vector<ordered> lines = dumpLines(*store);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["answer"], "1");
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(lines[i]["kind"], "login");
    EXPECT_EQ(lines[5]["answer"], "2");
}

// Twenty connections that send half a request and then nothing do not hold up a normal request:
// it is answered within the client's one-second limits.
TEST_F(CollectorTest, SlowConnectionsDoNotStarveANormalRequest)
{
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(connectTo(port));
        // The blank line that ends the headers is left out, so the server keeps waiting for the
        // rest of each of these requests.
        const std::string start = "POST /datacenter/login.do? HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ASSERT_EQ(send(slow.back(), start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    }
    httplib::Client quick("127.0.0.1", port);
    quick.set_connection_timeout(1, 0);
    quick.set_read_timeout(1, 0);
    quick.set_write_timeout(1, 0);
    httplib::Result result = quick.Post("/datacenter/role.do?", requestBody(kPlatform), "text/plain");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "1");
    // The slow connections stay open until the normal request has its answer, otherwise they would
    // no longer be in its way.
    for (int fd : slow)
        close(fd);
}

TEST(CollectorProtocol, ReadsRawAndFormEncodedBodiesAlike)
{
    // The value holds a percent sign, a plus, an ampersand and quotation marks, which form
    // decoding could change or split at.
    const Members expected = {{"prizeStr", "50% + \"&\""}, {"roleId", "0"}};
    // Cuts off "requestxml=", which is 11 characters long.
    const std::string json = requestBody(expected).substr(11);
    std::string encoded;
    // The unsigned type keeps isalnum within its allowed range and gives two hex digits per byte:
    // a space becomes %20 and a percent sign %25. With the closing zero that fills the four
    // characters of escape.
    for (unsigned char c : json) {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", c);
        encoded += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(escape);
    }
    // In the raw form the percent sign is followed by a space, so it isn't an escape and must
    // survive, and the plus must not turn into a space.
    for (const std::string& body : {"requestxml=" + json, "requestxml=" + encoded}) {
        std::optional<collector::Body> parsed = collector::parseBody(body);
        ASSERT_TRUE(parsed) << body;
        EXPECT_EQ(parsed->members, expected);
        EXPECT_EQ(parsed->json, json);
    }
}

// The binary as a shell script starts it: free port on the first line, clean end on SIGTERM.
TEST(CollectorBinary, ServesOnAFreePortAndEndsCleanlyOnSigterm)
{
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time from sharing a database.
    fs::path dir = fs::temp_directory_path() / ("jbcollector-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "collector.db").string();
    // Runs the binary through the shell and waits for it to end. The first value is the status
    // from pclose, which is 0 only for a normal exit with code 0. The second is what it printed.
    auto runTool = [&](const std::string& args) {
        std::string command = "'" JB_COLLECTOR_BIN "' --db '" + db + "' " + args;
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        return std::make_pair(pclose(pipe), out);
    };
    EXPECT_EQ(runTool("--add-code WELCOME 2").first, 0);
    // Adding a known code again must fail even with another index. The redemption below still
    // answers 2.
    EXPECT_NE(runTool("--add-code WELCOME 4 2>/dev/null").first, 0);

    // The server is spawned directly instead of through runTool, because the test needs its
    // process id for the signal and must go on while it runs.
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {JB_COLLECTOR_BIN, "--port", "0", "--db", db};
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, JB_COLLECTOR_BIN, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a server that dies early gives end of file
    // here instead of a read that never returns.
    close(outPipe[1]);

    FILE* out = fdopen(outPipe[0], "r");
    char first[128] = {};
    // Waits for the first line. It has to come through the pipe while the server is still running,
    // so the port can be read before any request is sent.
    ASSERT_TRUE(std::fgets(first, sizeof first, out));
    int port = 0;
    ASSERT_EQ(std::sscanf(first, "listening on 127.0.0.1:%d", &port), 1) << first;

    httplib::Client client("127.0.0.1", port);
    auto result = client.Post("/datacenter/prize.do?",
                              requestBody({{"prizeStr", "WELCOME"}, {"roleId", "3"}}),
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    // The code was added by an earlier process, so this answer also shows that it was kept in the
    // database file.
    EXPECT_EQ(result->body, "2");

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A process killed by the signal itself would not count as exited, so this needs the binary to
    // handle SIGTERM and return 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::fclose(out);

    auto [rc, dump] = runTool("--dump");
    EXPECT_EQ(rc, 0);
    // The parser accepts one JSON value and throws on anything after it, so the dump must hold
    // exactly one record. Adding codes therefore left none.
    ordered line = ordered::parse(dump);
    EXPECT_EQ(line["path"], "/datacenter/prize.do");
    EXPECT_EQ(line["answer"], "2");
    fs::remove_all(dir);
}

} // namespace
