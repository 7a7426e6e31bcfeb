// The command line, the environment and the data-folder check of a start.
#include "startup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "game/mygame.h"
#include "host/files.h"
#include "platform/platform.h"
#include "shell/zump_scoreboard.h"

#ifndef BRAMBLEWICK_VERSION
#error "BRAMBLEWICK_VERSION is not defined"
#endif

namespace {

// Every error line, the usage and the version begin with this name.
const char kProgram[] = "bramblewick-run";
const char kScoreOption[] = "--score-server";

// Only action, error and showUsage are set, so scoreServer stays empty.
bb_startup_Options UsageError(const std::string& line, bool showUsage = true) {
    bb_startup_Options out;
    out.action = bb_startup_Options::USAGE_ERROR;
    out.error = line;
    out.showUsage = showUsage;
    return out;
}

// Starts with the closing quote of the address and names only http forms, since the command line
// is checked without https.
const char kServerForm[] = "': write it as http://host or http://host:port";

}  // namespace

bool bb_startup_ValidServer(const std::string& address, bool allowHttps) {
    const std::string http = "http://", https = "https://";
    size_t i = 0;
    if (address.compare(0, http.size(), http) == 0)
        i = http.size();
    else if (allowHttps && address.compare(0, https.size(), https) == 0)
        i = https.size();
    else
        return false;
    size_t hostStart = i;
    // The unsigned char cast keeps bytes above 127 within the range std::isalnum accepts.
    while (i < address.size() && (std::isalnum((unsigned char)address[i]) || address[i] == '.' || address[i] == '-'))
        ++i;
    if (i == hostStart) return false;
    if (i == address.size()) return true;
    if (address[i] != ':') return false;
    size_t portStart = ++i;
    long port = 0;
    while (i < address.size() && address[i] >= '0' && address[i] <= '9' && i - portStart < 6)
        port = port * 10 + (address[i++] - '0');
    return i == address.size() && i > portStart && port >= 1 && port <= 65535;
}

namespace {

// The value of one name=value pair of a URL query ("a=1&b=2", with or
// without its "?"), %XX and "+" decoded; false when the name is absent.
bool QueryValue(const std::string& query, const std::string& name, std::string* value) {
    // at starts past an optional "?"; because the loop runs while at <= size, an empty query still
    // tries one empty pair and ends once at passes size.
    size_t at = query.size() > 0 && query[0] == '?' ? 1 : 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(at, end - at);
        // Including "=" in the match means a pair whose name only begins with name, or one
        // standing without "=", is not taken; the first matching pair wins.
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            value->clear();
            for (size_t i = name.size() + 1; i < pair.size(); ++i) {
                char c = pair[i];
                if (c == '+') {
                    c = ' ';
                } else if (c == '%' && i + 2 < pair.size() && std::isxdigit((unsigned char)pair[i + 1]) &&
                           std::isxdigit((unsigned char)pair[i + 2])) {
                    c = (char)std::stoi(pair.substr(i + 1, 2), nullptr, 16);
                    i += 2;
                }
                value->push_back(c);
            }
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

std::string bb_startup_PageScoreServer(const std::string& origin, const std::string& query, std::string* error) {
    error->clear();
    // Anything with a path, or with a scheme other than http or https, fails here and leaves own
    // empty.
    std::string own = bb_startup_ValidServer(origin, true) ? origin : std::string();
    std::string asked;
    if (!QueryValue(query, "score-server", &asked)) return own;
    // An address copied from the browser's bar ends in "/".
    if (asked.size() > 1 && asked.back() == '/') asked.pop_back();
    if (!bb_startup_ValidServer(asked, true)) {
        *error = std::string(kProgram) + ": bad score server '" + asked +
                 "': write it as http://host, https://host or either with :port";
        return own;
    }
    // The reverse case, an https server asked for by an http page, is allowed.
    if (origin.compare(0, 8, "https://") == 0 && asked.compare(0, 7, "http://") == 0) {
        *error = std::string(kProgram) + ": refused the score server '" + asked +
                 "': a page served over https cannot reach a plain http server";
        return own;
    }
    return asked;
}

bb_startup_Options bb_startup_Parse(int argc, const char* const* argv, const char* envServer) {
    bb_startup_Options out;
    std::string option, server;
    bool serverGiven = false;
    // Arguments are read left to right, and the first decisive one ends the loop: "--help -x"
    // shows help, while "-x --help" is a usage error.
    for (int n = 1; n < argc; ++n) {
        const char* arg = argv[n];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            out.action = bb_startup_Options::HELP;
            return out;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0) {
            out.action = bb_startup_Options::VERSION;
            return out;
        }
        size_t len = sizeof kScoreOption - 1;
        // The check on the character after the option rejects "--score-serverX" as unknown, while
        // "--score-server=" gives an empty address that fails validation below.
        if (std::strncmp(arg, kScoreOption, len) == 0 && (arg[len] == 0 || arg[len] == '=')) {
            if (arg[len] == '=') {
                server = arg + len + 1;
            } else if (n + 1 < argc) {
                // The next argument is taken as the address whatever it looks like, and a repeated
                // option keeps its last value.
                server = argv[++n];
            } else {
                return UsageError(std::string(kProgram) + ": " + kScoreOption + " needs an address");
            }
            serverGiven = true;
            continue;
        }
        return UsageError(std::string(kProgram) + ": unknown option '" + arg + "'");
    }
    // Validation waits until every argument is read; the environment is consulted only when no
    // option was given, and an empty value counts as unset.
    if (serverGiven) {
        if (!bb_startup_ValidServer(server))
            return UsageError(std::string(kProgram) + ": bad score server '" + server + kServerForm, false);
        out.scoreServer = server;
    } else if (envServer && *envServer) {
        if (!bb_startup_ValidServer(envServer))
            return UsageError(
                std::string(kProgram) + ": bad score server in BRAMBLEWICK_SCORE_SERVER '" + envServer + kServerForm,
                false);
        out.scoreServer = envServer;
    }
    return out;
}

std::string bb_startup_Usage() {
    return std::string("Usage: ") + kProgram +
           " [--score-server URL]\n"
           "Play Bramblewick Run, a mini-golf game of nine courses.\n"
           "\n"
           "  --score-server URL  send best scores to URL, written http://host or http://host:port;\n"
           "                      overrides BRAMBLEWICK_SCORE_SERVER and the built-in address\n"
           "  -h, --help          show this help and exit\n"
           "  -v, --version       show the version and exit\n"
           "\n"
           "The game reads its pictures and sounds from the \"data\" folder beside the program and\n"
           "keeps the player's profile in the file .tarvikstate of the folder it starts in. The\n"
           "installed bramblewick-run command always starts it in $XDG_DATA_HOME/bramblewick-run\n"
           "(~/.local/share/bramblewick-run when XDG_DATA_HOME is unset), so the profile is there.\n";
}

std::string bb_startup_Version() { return std::string(kProgram) + " " + BRAMBLEWICK_VERSION + "\n"; }

std::string bb_startup_DataFolder() {
    String exeDir = bbStringFromUtf8(plat_ExecutableDir());
    // "tarvik://data/" names the data folder itself; drop the trailing "/".
    String folder = bb_host_ResourceFilePath(u"tarvik://data/", exeDir, exeDir + u"/internal");
    folder.pop_back();
    return bbStringToUtf8(folder);
}

int bb_startup_Prepare(int argc, const char* const* argv, std::string* server) {
    const char* env = std::getenv("BRAMBLEWICK_SCORE_SERVER");
    bb_startup_Options options = bb_startup_Parse(argc, argv, env);
    switch (options.action) {
    case bb_startup_Options::HELP:
        std::fputs(bb_startup_Usage().c_str(), stdout);
        return 0;
    case bb_startup_Options::VERSION:
        std::fputs(bb_startup_Version().c_str(), stdout);
        return 0;
    case bb_startup_Options::USAGE_ERROR:
        std::fprintf(stderr, "%s\n%s", options.error.c_str(), options.showUsage ? bb_startup_Usage().c_str() : "");
        return 2;
    case bb_startup_Options::RUN:
        break;
    }
    // Without its data the game would open a blank window; say where it
    // looked. A folder holding none of the game's files is as good as none;
    // with some of them the game starts and names each one it misses.
    std::string data = bb_startup_DataFolder();
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    std::error_code error;
    bool found = false;
    for (const String& file : bb_mygame_DataFiles())
        found = found || std::filesystem::is_regular_file(data + "/" + bbStringToUtf8(file), error);
    if (!found) {
        std::fprintf(stderr, "%s: cannot find the game's data folder %s\n", kProgram, data.c_str());
        return 1;
    }
    *server = options.scoreServer;
    return -1;
}

void bb_startup_ApplyScoreServer(const std::string& server) {
    // An empty server leaves the address bb_zump_ZUMP_ScoreServer already holds.
    if (!server.empty()) bb_zump_ZUMP_ScoreServer = bbStringFromUtf8(server);
}
