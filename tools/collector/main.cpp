// jbcollector: the local analytics server for Juice Blade.
//   jbcollector [--host ADDR] [--port N] [--db FILE]     serve (port 0 picks a free port)
//   jbcollector [--db FILE] --add-code CODE INDEX        add a reward code
//   jbcollector [--db FILE] --dump                       print the stored requests as JSON lines

#include "CollectorServer.h"
#include "Store.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

constexpr int kDefaultPort = 8765;

const char* const kUsage =
    "usage: jbcollector [--host ADDR] [--port N] [--db FILE]\n"
    "       jbcollector [--db FILE] --add-code CODE INDEX\n"
    "       jbcollector [--db FILE] --dump\n"
    "Serves the game's analytics protocol on ADDR:N (default 127.0.0.1:8765; port 0 picks a\n"
    "free port) and stores what arrives in FILE (default collector.db). The first line on\n"
    "standard output is \"listening on ADDR:PORT\". SIGINT or SIGTERM end it.\n";

// Accepts a whole decimal number within the inclusive range min to max, and writes out only on
// success, so a refused argument leaves the caller's default intact. With 0 to 65535, "8080"
// passes while "80x", "" and "70000" are refused.
bool parseInt(const std::string& text, long min, long max, long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would make a good number look out of range.
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < min || value > max)
        return false;
    out = value;
    return true;
}

// Returns 2 so that main can pass it straight on as the exit status, distinct from the 1 used when
// an operation fails.
int usageError(const std::string& message)
{
    std::cerr << "jbcollector: " << message << "\n" << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Block the stop signals in every thread; one thread takes them with sigwait and stops the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask of the thread that creates them, so this has to run before the
    // server or the stopper starts any.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string host = "127.0.0.1";
    long port = kDefaultPort;
    std::string dbFile = "collector.db";
    bool dump = false;
    bool addCode = false;
    std::string code;
    long reward = 0;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last without its value matches no branch below and ends in the final
        // else as incomplete.
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--host" && hasValue) {
            host = argv[++i];
        } else if (arg == "--port" && hasValue) {
            if (!parseInt(argv[++i], 0, 65535, port))
                return usageError("--port takes a number from 0 to 65535");
        } else if (arg == "--db" && hasValue) {
            dbFile = argv[++i];
        } else if (arg == "--dump") {
            dump = true;
        } else if (arg == "--add-code" && i + 2 < argc) {
            addCode = true;
            code = argv[++i];
            // Limiting the index to the range of int here is what makes the later cast to int
            // lossless.
            if (!parseInt(argv[++i], std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max(), reward))
                return usageError("--add-code takes a code and a whole-number reward index");
            if (code.empty())
                return usageError("--add-code needs a non-empty code");
        } else {
            return usageError("unknown or incomplete argument '" + arg + "'");
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (dump && addCode)
        return usageError("--dump and --add-code do not go together");

    std::string error;
    std::unique_ptr<collector::Store> store = collector::Store::open(dbFile, error);
    if (!store) {
        std::cerr << "jbcollector: cannot open " << dbFile << ": " << error << "\n";
        return 1;
    }

    if (addCode) {
        switch (store->addCode(code, static_cast<int>(reward))) {
        case collector::Store::AddResult::Added:
            return 0;
        case collector::Store::AddResult::Exists:
            std::cerr << "jbcollector: that code exists already\n";
            return 1;
        case collector::Store::AddResult::Failed:
            std::cerr << "jbcollector: " << store->lastError() << "\n";
            return 1;
        }
    }
    if (dump) {
        if (store->dump(std::cout))
            return 0;
        std::cerr << "jbcollector: " << store->lastError() << "\n";
        return 1;
    }

    // The store is declared before the server and so is destroyed after it, which the server needs
    // because it works on this same object.
    collector::CollectorServer server(*store, &std::cerr);
    int bound = server.bind(host, static_cast<int>(port));
    if (bound < 0) {
        std::cerr << "jbcollector: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    // A colon in the host marks an IPv6 address, which needs brackets to keep the port apart:
    // "::1" with port 8765 prints as [::1]:8765.
    bool ipv6 = host.find(':') != std::string::npos;
    // Prints the port returned by bind, since the requested one may be 0. std::endl flushes, so a
    // program reading this through a pipe gets the line before run() blocks.
    std::cout << "listening on " << (ipv6 ? "[" + host + "]" : host) << ":" << bound << std::endl;

    // Holds references to locals of main, so it must be joined before main returns.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    bool served = server.run();
    // run() also ends when accepting fails; then wake the stopper so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}
