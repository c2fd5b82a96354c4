/*
 * Runs the collector binary as a child process in two ways. An object keeps a server running for
 * its own lifetime, while the static helpers run one command on a database file and wait for it to
 * end. Both read the child's standard output through a pipe: the constructor takes just the first
 * line, to learn the address, and run() reads to the end. A failed start shows as an empty url(),
 * which callers check first.
 */
#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

// The local analytics collector (tools/collector) as a child process with its own database.
class CollectorProcess {
public:
    explicit CollectorProcess(const std::string& db) : db_(db) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Port 0 lets the system choose a free port, so the printed line is needed to find it. The
        // strings must outlive the spawn because argv points into them.
        std::vector<std::string> args = {JB_COLLECTOR_BIN, "--port", "0", "--db", db_};
        std::vector<char*> argv = pointers(args);
        // posix_spawn returns an error number on failure; -1 then tells the destructor that there
        // is no child.
        if (posix_spawn(&pid_, JB_COLLECTOR_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy of the write end closed, the read below ends if the child exits
        // without printing a line.
        close(out[1]);
        // First line: "listening on ADDR:PORT".
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) == 0) url_ = "http://" + line.substr(prefix.size());
    }
    ~CollectorProcess() {
        // The guard matters: kill() with -1 would signal every process this user may signal.
        if (pid_ > 0) {
            // Its data is committed request by request; a gentle stop would wait for idle keep-alive
            // connections to time out.
            kill(pid_, SIGKILL);
            // Reaps the child, so it is gone before the destructor returns.
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& url() const { return url_; }

    static bool addCode(const std::string& db, const std::string& code, int reward) {
        std::string out;
        return run({JB_COLLECTOR_BIN, "--db", db, "--add-code", code, std::to_string(reward)}, out) == 0;
    }
    // The stored requests, oldest first: {"path", "kind", "data": {members in order}, "answer"}.
    static std::vector<nlohmann::ordered_json> dump(const std::string& db) {
        // The child prints one JSON document per line. A failed run gives an empty list, just as
        // an empty database does.
        std::string out;
        std::vector<nlohmann::ordered_json> lines;
        if (run({JB_COLLECTOR_BIN, "--db", db, "--dump"}, out) != 0) return lines;
        std::istringstream text(out);
        for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

private:
    // The result points into args, which must stay alive and unchanged while it is used. The null
    // pointer ends the list, as exec-style calls require.
    static std::vector<char*> pointers(std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return argv;
    }
    // Returns the exit status, or -1 if the pipe or the spawn failed or a signal ended the child.
    static int run(std::vector<std::string> args, std::string& output) {
        int out[2];
        if (pipe(out) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv = pointers(args);
        pid_t pid = -1;
        int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        if (spawned != 0) return -1;
        int status = 0;
        // Waiting comes after the output is drained, since a child blocked on a full pipe would
        // not exit.
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string db_;
    pid_t pid_ = -1;
    std::string url_;
};
