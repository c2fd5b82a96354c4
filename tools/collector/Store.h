#pragma once
// The collector's SQLite database: every accepted request with its members, the user ids handed
// out and the reward codes. All statements are prepared with bound parameters; one mutex makes
// each operation a single step for the server's worker threads.

#include "Protocol.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace collector {

class Store {
public:
    // Opens (creating when needed) the database file; ":memory:" gives a private one.
    // On failure returns null and describes why in `error`.
    static std::unique_ptr<Store> open(const std::string& file, std::string& error);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Records a user-id request and hands out the next id (1, 2, ...). Null when the write failed.
    std::optional<std::int64_t> issueUserId(const std::string& path, const Body& body);

    // Records a login or usage event. False when the write failed.
    bool record(const std::string& path, RequestKind kind, const Body& body);

    // Records a reward request and answers it: the reward index of a known, unused code (which is
    // then used up), otherwise "false". Null when the write failed.
    std::optional<std::string> redeem(const std::string& path, const Body& body);

    enum class AddResult { Added, Exists, Failed };
    AddResult addCode(const std::string& code, int reward);

    // One JSON object a line per stored request, oldest first:
    // {"id":N,"time":"...","path":"...","kind":"...","data":{members in order}[,"answer":"..."]}
    bool dump(std::ostream& out);

    const std::string& lastError() const { return lastError_; }

private:
    explicit Store(sqlite3* db);
    bool prepareAll();
    std::optional<std::int64_t> insertRequest(const std::string& path, RequestKind kind,
                                              const Body& body);
    bool setAnswer(std::int64_t requestId, const std::string& answer);
    bool begin();
    bool commit();
    void rollback();
    bool fail(const char* what);

    sqlite3* db_;
    std::mutex mutex_;
    std::string lastError_;
    struct Statement;
    std::unique_ptr<Statement> begin_, commit_, rollback_, insertRequest_, insertMember_,
        setAnswer_, insertUser_, findCode_, useCode_, addCode_, dump_;
};

} // namespace collector
