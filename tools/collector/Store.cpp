/*
 * Keeps requests, issued user ids and reward codes in an SQLite file and writes the requests out
 * as JSON lines. open() creates the tables, then prepares the statements that later calls bind and
 * reuse. issueUserId(), record() and redeem() share one shape: begin, insert the request with its
 * members, do their own writes, then commit, or roll everything back. The connection, its last row
 * id and the statements are shared state, so these three, addCode() and dump() hold mutex_
 * throughout.
 */
#include "Store.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace collector {

namespace {

// Fixed text only: nothing from a request ever becomes part of a statement's text.
const char* const kSchema = R"SQL(
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS requests (
    id       INTEGER PRIMARY KEY,
    received TEXT NOT NULL,
    path     TEXT NOT NULL,
    kind     TEXT NOT NULL CHECK (kind IN ('user', 'login', 'event', 'reward')),
    body     TEXT NOT NULL,
    answer   TEXT
);
CREATE TABLE IF NOT EXISTS members (
    request_id INTEGER NOT NULL REFERENCES requests(id) ON DELETE CASCADE,
    position   INTEGER NOT NULL,
    name       TEXT NOT NULL,
    value      TEXT NOT NULL,
    PRIMARY KEY (request_id, position)
);
CREATE TABLE IF NOT EXISTS users (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    request_id INTEGER NOT NULL REFERENCES requests(id)
);
CREATE TABLE IF NOT EXISTS codes (
    code       TEXT PRIMARY KEY,
    reward     INTEGER NOT NULL,
    added      TEXT NOT NULL,
    used       TEXT,
    used_by    TEXT,
    request_id INTEGER REFERENCES requests(id)
);
CREATE VIEW IF NOT EXISTS logins AS
SELECT r.id, r.received,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'roleId')   AS role_id,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'appId')    AS app_id,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'gameName') AS game_name,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'gameSp')   AS game_sp,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'gameVer')  AS game_ver
FROM requests r WHERE r.kind = 'login';
CREATE VIEW IF NOT EXISTS events AS
SELECT r.id, r.received, r.path,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'roleId')   AS role_id,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'eventId')  AS event_id,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'ext1')     AS ext1,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'ext2')     AS ext2,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'ext3')     AS ext3,
       (SELECT value FROM members WHERE request_id = r.id AND name = 'gameVer')  AS game_ver
FROM requests r WHERE r.kind = 'event';
)SQL";

// UTC with milliseconds, e.g. 2024-05-01T12:30:05.123Z.
#define JB_NOW "strftime('%Y-%m-%dT%H:%M:%fZ', 'now')"

// NULL becomes an empty string, so a caller that must tell the two apart checks
// sqlite3_column_type() first.
std::string columnText(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

} // namespace

// A prepared statement that is reset (and its bindings cleared) after every use.
struct Store::Statement {
    sqlite3_stmt* stmt = nullptr;

    ~Statement() { sqlite3_finalize(stmt); }

    // SQLITE_TRANSIENT makes SQLite copy the value, so the string may go away before the statement
    // runs.
    Statement& text(int index, const std::string& value)
    {
        sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(int index, std::int64_t value)
    {
        sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    Statement& null(int index)
    {
        sqlite3_bind_null(stmt, index);
        return *this;
    }
    int step() { return sqlite3_step(stmt); }
    // Clearing the bindings leaves the parameters NULL, so no value from one request carries over
    // into the next.
    void reset()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    // Runs a statement that returns no rows.
    bool run()
    {
        int rc = step();
        reset();
        return rc == SQLITE_DONE;
    }
};

Store::Store(sqlite3* db) : db_(db) {}

// sqlite3_close() refuses while prepared statements exist, so they are finalized first; a
// statement member added later belongs in this list.
Store::~Store()
{
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    insertRequest_.reset();
    insertMember_.reset();
    setAnswer_.reset();
    insertUser_.reset();
    findCode_.reset();
    useCode_.reset();
    addCode_.reset();
    dump_.reset();
    sqlite3_close(db_);
}

std::unique_ptr<Store> Store::open(const std::string& file, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; closing null does nothing.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // From here the Store owns the handle, so the early returns below close it through the
    // destructor.
    std::unique_ptr<Store> store(new Store(db));
    // Set before the schema runs, so a database locked by another process is waited for, up to 5
    // seconds, instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "cannot create the tables";
        sqlite3_free(message);
        return nullptr;
    }
    if (!store->prepareAll()) {
        error = store->lastError_;
        return nullptr;
    }
    return store;
}

// Runs after the schema, as SQLite looks up the tables while preparing. The ?N numbers are the
// indexes callers pass to text(), integer() and null(), so both have to change together.
bool Store::prepareAll()
{
    struct Entry {
        std::unique_ptr<Statement>& target;
        const char* sql;
    };
    const Entry entries[] = {
        {begin_, "BEGIN IMMEDIATE"},
        {commit_, "COMMIT"},
        {rollback_, "ROLLBACK"},
        {insertRequest_,
         "INSERT INTO requests (received, path, kind, body) VALUES (" JB_NOW ", ?1, ?2, ?3)"},
        {insertMember_,
         "INSERT INTO members (request_id, position, name, value) VALUES (?1, ?2, ?3, ?4)"},
        {setAnswer_, "UPDATE requests SET answer = ?2 WHERE id = ?1"},
        {insertUser_, "INSERT INTO users (request_id) VALUES (?1)"},
        {findCode_, "SELECT reward FROM codes WHERE code = ?1 AND used IS NULL"},
        {useCode_, "UPDATE codes SET used = " JB_NOW ", used_by = ?2, request_id = ?3 "
                   "WHERE code = ?1 AND used IS NULL"},
        {addCode_, "INSERT OR IGNORE INTO codes (code, reward, added) VALUES (?1, ?2, " JB_NOW ")"},
        {dump_, "SELECT r.id, r.received, r.path, r.kind, r.answer, m.name, m.value "
                "FROM requests r LEFT JOIN members m ON m.request_id = r.id "
                "ORDER BY r.id, m.position"},
    };
    for (const Entry& entry : entries) {
        entry.target = std::make_unique<Statement>();
        if (sqlite3_prepare_v2(db_, entry.sql, -1, &entry.target->stmt, nullptr) != SQLITE_OK)
            return fail("prepare");
    }
    return true;
}

// sqlite3_errmsg() describes the latest call on the connection, so this has to run before any
// further SQLite call.
bool Store::fail(const char* what)
{
    lastError_ = std::string(what) + ": " + sqlite3_errmsg(db_);
    return false;
}

bool Store::begin()
{
    return begin_->run() || fail("begin");
}

bool Store::commit()
{
    return commit_->run() || fail("commit");
}

void Store::rollback()
{
    // The message is taken first, since a successful ROLLBACK would replace it.
    fail("write");
    // Some errors, such as a full disk, can make SQLite end the transaction itself; autocommit is
    // then back on and a ROLLBACK would fail.
    if (!sqlite3_get_autocommit(db_))
        rollback_->run();
}

// Runs inside the caller's transaction: a failure at a later member leaves the earlier rows in
// place until the caller rolls back.
std::optional<std::int64_t> Store::insertRequest(const std::string& path, RequestKind kind,
                                                 const Body& body)
{
    if (!insertRequest_->text(1, path).text(2, kindName(kind)).text(3, body.json).run())
        return std::nullopt;
    // Read before the member inserts, which change the last row id as well.
    std::int64_t id = sqlite3_last_insert_rowid(db_);
    for (std::size_t i = 0; i < body.members.size(); ++i) {
        const auto& member = body.members[i];
        if (!insertMember_->integer(1, id)
                 .integer(2, static_cast<std::int64_t>(i))
                 .text(3, member.first)
                 .text(4, member.second)
                 .run())
            return std::nullopt;
    }
    return id;
}

bool Store::setAnswer(std::int64_t requestId, const std::string& answer)
{
    return setAnswer_->integer(1, requestId).text(2, answer).run();
}

// The id is committed together with its request and answer, so a failed call hands out no id.
// AUTOINCREMENT keeps SQLite from reusing the id of a deleted user.
std::optional<std::int64_t> Store::issueUserId(const std::string& path, const Body& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!begin())
        return std::nullopt;
    std::optional<std::int64_t> request = insertRequest(path, RequestKind::UserId, body);
    if (request && insertUser_->integer(1, *request).run()) {
        std::int64_t userId = sqlite3_last_insert_rowid(db_);
        if (setAnswer(*request, std::to_string(userId)) && commit())
            return userId;
    }
    rollback();
    return std::nullopt;
}

bool Store::record(const std::string& path, RequestKind kind, const Body& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!begin())
        return false;
    if (insertRequest(path, kind, body) && commit())
        return true;
    rollback();
    return false;
}

// BEGIN IMMEDIATE takes the write lock before the lookup, so no other connection can use the code
// between findCode_ and useCode_. With a stored reward of 3, the first request gets "3" and a
// repeat gets "false", because `used` is set by then. An unknown code or a body without "prizeStr"
// also gets "false" and is still recorded; an unset result means the database failed.
std::optional<std::string> Store::redeem(const std::string& path, const Body& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!begin())
        return std::nullopt;
    std::optional<std::int64_t> request = insertRequest(path, RequestKind::Reward, body);
    if (request) {
        std::string answer = "false";
        bool ok = true;
        if (const std::string* code = findMember(body.members, "prizeStr")) {
            findCode_->text(1, *code);
            int rc = findCode_->step();
            std::optional<std::int64_t> reward;
            if (rc == SQLITE_ROW)
                reward = sqlite3_column_int64(findCode_->stmt, 0);
            // No row is a normal outcome, so SQLITE_DONE counts as success and leaves `reward`
            // unset.
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
            findCode_->reset();
            if (ok && reward) {
                useCode_->text(1, *code).integer(3, *request);
                if (const std::string* role = findMember(body.members, "roleId"))
                    useCode_->text(2, *role);
                else
                    useCode_->null(2);
                ok = useCode_->run();
                answer = std::to_string(*reward);
            }
        }
        if (ok && setAnswer(*request, answer) && commit())
            return answer;
    }
    rollback();
    return std::nullopt;
}

Store::AddResult Store::addCode(const std::string& code, int reward)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!addCode_->text(1, code).integer(2, reward).run()) {
        fail("add code");
        return AddResult::Failed;
    }
    // OR IGNORE lets a duplicate code succeed with 0 rows changed and keeps its old reward, so the
    // change count tells Added from Exists.
    return sqlite3_changes(db_) == 1 ? AddResult::Added : AddResult::Exists;
}

// Rows arrive sorted by request, one per member, so a request with three members spans three rows
// that fold into one JSON line. A line is written when the next id appears, the last one after the
// loop. Lines may already be in `out` when a database error makes this return false.
bool Store::dump(std::ostream& out)
{
    using ordered = nlohmann::ordered_json;
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* stmt = dump_->stmt;
    ordered line;
    std::int64_t current = 0;
    auto flush = [&] {
        // Null until the first row arrives, so an empty table writes nothing. The replace handler
        // substitutes invalid UTF-8, where the default would throw.
        if (!line.is_null())
            out << line.dump(-1, ' ', false, ordered::error_handler_t::replace) << '\n';
    };
    int rc;
    while ((rc = dump_->step()) == SQLITE_ROW) {
        std::int64_t id = sqlite3_column_int64(stmt, 0);
        if (id != current) {
            flush();
            current = id;
            line = ordered{{"id", id},
                           {"time", columnText(stmt, 1)},
                           {"path", columnText(stmt, 2)},
                           {"kind", columnText(stmt, 3)},
                           {"data", ordered::object()}};
            if (sqlite3_column_type(stmt, 4) != SQLITE_NULL)
                line["answer"] = columnText(stmt, 4);
        }
        // The LEFT JOIN gives a request without members one row with a NULL name, and its "data"
        // stays empty.
        if (sqlite3_column_type(stmt, 5) != SQLITE_NULL)
            line["data"][columnText(stmt, 5)] = columnText(stmt, 6);
    }
    flush();
    dump_->reset();
    out.flush();
    return rc == SQLITE_DONE || fail("dump");
}

} // namespace collector
