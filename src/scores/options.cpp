/*
 * Fills Options from the environment and then from argv, both driven by the one kSettings table.
 * Each row names a long option, its variable, its help and one target member, and getopt's value
 * for a row is the row's index. Set checks and stores a value by the row's kind, and the words
 * left after the options name an operator command.
 */
#include "scores/options.h"

#include <getopt.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scores/address.h"

#ifndef BRAMBLEWICK_SCORES_VERSION
#error "BRAMBLEWICK_SCORES_VERSION is not defined"
#endif

namespace {

// Each row sets exactly one of text, number or list; Set tests list, then text, and takes any
// other row as a number, which min bounds.
struct Setting {
    const char* option;
    const char* variable;
    const char* meta;
    const char* help;
    std::string Options::*text;
    int Options::*number;
    int min;
    std::vector<std::string> Options::*list = nullptr;  // repeatable
};

// Row order is both each option's getopt value and the order of the help text.
const Setting kSettings[] = {
    {"listen", "BRAMBLEWICK_SCORES_LISTEN", "HOST:PORT", "address to serve at (default 127.0.0.1:8525)",
     &Options::listen, nullptr, 0},
    {"store", "BRAMBLEWICK_SCORES_STORE", "URL",
     "sqlite:PATH or postgresql://... (default sqlite:bramblewick-scores.db)", &Options::store, nullptr, 0},
    {"web", "BRAMBLEWICK_SCORES_WEB", "DIR", "also serve the browser game's files from DIR at / (default: none)",
     &Options::web, nullptr, 0},
    {"threads", "BRAMBLEWICK_SCORES_THREADS", "N", "request threads (default 4)", nullptr, &Options::threads, 1},
    {"max-connections", "BRAMBLEWICK_SCORES_MAX_CONNECTIONS", "N", "open connections in all (default 2048)", nullptr,
     &Options::maxConnections, 1},
    {"max-per-address", "BRAMBLEWICK_SCORES_MAX_PER_ADDRESS", "N",
     "open connections from one address, 0 for no limit (default 64)", nullptr, &Options::maxPerAddress, 0},
    {"timeout", "BRAMBLEWICK_SCORES_TIMEOUT", "SECONDS", "close a connection silent this long (default 10)", nullptr,
     &Options::timeout, 1},
    {"head-timeout", "BRAMBLEWICK_SCORES_HEAD_TIMEOUT", "SECONDS",
     "answer 408 to a head not whole this long after its first byte (default 5)", nullptr, &Options::headTimeout, 1},
    {"trusted-proxy", "BRAMBLEWICK_SCORES_TRUSTED_PROXY", "ADDR",
     "believe X-Forwarded-For from this address or ADDR/BITS (repeatable; env: a list)", nullptr, nullptr, 0,
     &Options::trustedProxies},
    {"rate-limit", "BRAMBLEWICK_SCORES_RATE_LIMIT", "N",
     "submissions per minute from one address, 0 for no limit (default 120)", nullptr, &Options::rateLimit, 0},
    {"rate-burst", "BRAMBLEWICK_SCORES_RATE_BURST", "N", "submissions one address may make at once (default 30)",
     nullptr, &Options::rateBurst, 1},
    {"max-request-bytes", "BRAMBLEWICK_SCORES_MAX_REQUEST_BYTES", "N",
     "largest request line and headers (default 8192)", nullptr, &Options::maxRequestBytes, 2048},
    {"max-headers", "BRAMBLEWICK_SCORES_MAX_HEADERS", "N", "most header lines in a request (default 32)", nullptr,
     &Options::maxHeaders, 1},
    {"grace", "BRAMBLEWICK_SCORES_GRACE", "SECONDS", "time requests in flight get to finish at shutdown (default 10)",
     nullptr, &Options::grace, 0},
};
const int kCount = sizeof kSettings / sizeof kSettings[0];

void Help() {
    std::printf(
        "Usage: bramblewick-scores [OPTION]...\n"
        "       bramblewick-scores remove-player USERID [--store URL]\n"
        "       bramblewick-scores export [--store URL]\n"
        "Serves the online boards of Bramblewick Run: keeps every player's best total\n"
        "per course and answers each submission with the five best of every course.\n\n"
        "Commands, instead of serving (with --store):\n"
        "  remove-player USERID         take a player and its totals off every board\n"
        "  export                       write every player and total as CSV to standard output\n\n"
        "Options:\n");
    for (const Setting& s : kSettings) {
        std::string left = std::string("--") + s.option + " " + s.meta;
        std::printf("  %-28s %s\n  %-28s   env %s\n", left.c_str(), s.help, "", s.variable);
    }
    std::printf("  %-28s %s\n  %-28s %s\n\n", "--help", "show this help and exit", "--version",
                "show the version and exit");
    std::printf("Stops cleanly on SIGTERM or SIGINT. Logs one line per request on standard output.\n");
}

// Stores value into the row's member. On a bad value it prints one line naming from (the variable
// or --option) and returns false, keeping list entries already stored.
bool Set(Options& options, const Setting& s, const char* value, const char* from) {
    if (s.list) {
        // The environment gives a list, an option one entry each.
        std::string text = value;
        size_t start = 0;
        while ((start = text.find_first_not_of(" ,\t", start)) != std::string::npos) {
            size_t end = text.find_first_of(" ,\t", start);
            std::string entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::string error;
            TrustedProxies check;
            if (!check.Add(entry, error)) {
                std::fprintf(stderr, "bramblewick-scores: %s\n", error.c_str());
                return false;
            }
            (options.*s.list).push_back(entry);
            start = end;
        }
        return true;
    }
    if (s.text) {
        // An empty text fails from either source, even for a setting whose default is empty, so
        // parsing stops rather than ignoring it.
        if (*value == '\0') {
            std::fprintf(stderr, "bramblewick-scores: %s must not be empty\n", from);
            return false;
        }
        options.*s.text = value;
        return true;
    }
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    // The accepted range is min to INT_MAX/2: strtol stops at the x of "12x", "" has no digits,
    // and -1 is too small for a row with min 0. The bound also keeps the cast to int exact.
    if (*value == '\0' || *end != '\0' || n < s.min || n > INT_MAX / 2) {
        std::fprintf(stderr, "bramblewick-scores: %s wants a whole number from %d, not \"%s\"\n", from, s.min, value);
        return false;
    }
    options.*s.number = (int)n;
    return true;
}

}  // namespace

// The environment is read first, each variable through Set, so any option given on the command
// line then overwrites it.
Parsed ParseOptions(int argc, char** argv, Options& options) {
    for (const Setting& s : kSettings) {
        const char* value = std::getenv(s.variable);
        if (value && !Set(options, s, value, s.variable)) return Parsed::Fail;
    }

    // 1000 lies above every table index, so these values cannot be mistaken for a row.
    enum { kHelp = 1000, kVersion };
    // One slot per row, plus help, version and the zero terminator getopt_long needs.
    option longOptions[kCount + 3];
    for (int i = 0; i < kCount; ++i) longOptions[i] = {kSettings[i].option, required_argument, nullptr, i};
    longOptions[kCount] = {"help", no_argument, nullptr, kHelp};
    longOptions[kCount + 1] = {"version", no_argument, nullptr, kVersion};
    longOptions[kCount + 2] = {nullptr, 0, nullptr, 0};

    // Marks the list options seen on the command line, so the environment's list is cleared at the
    // first one and later repeats append.
    bool listed[kCount] = {};
    // opterr 0 silences getopt's own messages, and the leading colon in the option string makes a
    // missing value return ':' instead of '?', so both are reported here. optind 1 restarts the
    // scan.
    opterr = 0;
    optind = 1;
    int which;
    while ((which = getopt_long(argc, argv, ":", longOptions, nullptr)) != -1) {
        if (which == kHelp) {
            Help();
            return Parsed::Exit;
        }
        if (which == kVersion) {
            std::printf("bramblewick-scores %s\n", BRAMBLEWICK_SCORES_VERSION);
            return Parsed::Exit;
        }
        if (which == ':' || which == '?') {
            std::fprintf(stderr, "bramblewick-scores: %s %s (try --help)\n", argv[optind - 1],
                         which == ':' ? "needs a value" : "is not an option");
            return Parsed::Fail;
        }
        // Any other value is a row index, as set in longOptions.
        const Setting& s = kSettings[which];
        // The command line's entries replace the environment's list.
        if (s.list && !listed[which]) (options.*s.list).clear();
        listed[which] = true;
        std::string from = std::string("--") + s.option;
        if (!Set(options, s, optarg, from.c_str())) return Parsed::Fail;
    }
    // GNU getopt has moved the words that are not options to the end.
    if (optind < argc) {
        // "remove-player 42" sets both command and argument, and "export" takes nothing. "export
        // 42", another word, or a missing id fails below.
        options.command = argv[optind++];
        bool takesArgument = options.command == "remove-player";
        if (takesArgument && optind < argc) options.argument = argv[optind++];
        if (options.command != "export" && !takesArgument) {
            std::fprintf(stderr, "bramblewick-scores: unexpected argument \"%s\" (try --help)\n",
                         options.command.c_str());
            return Parsed::Fail;
        }
        if (takesArgument && options.argument.empty()) {
            std::fprintf(stderr, "bramblewick-scores: %s needs a user id (try --help)\n", options.command.c_str());
            return Parsed::Fail;
        }
        if (optind < argc) {
            std::fprintf(stderr, "bramblewick-scores: unexpected argument \"%s\" (try --help)\n", argv[optind]);
            return Parsed::Fail;
        }
    }
    // Run also covers a command, which the caller checks for in options.command.
    return Parsed::Run;
}
