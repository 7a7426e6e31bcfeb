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

const char kProgram[] = "bramblewick-run";
const char kScoreOption[] = "--score-server";

bb_startup_Options UsageError(const std::string& line, bool showUsage = true) {
    bb_startup_Options out;
    out.action = bb_startup_Options::USAGE_ERROR;
    out.error = line;
    out.showUsage = showUsage;
    return out;
}

const char kServerForm[] = "': write it as http://host or http://host:port";

}  // namespace

bool bb_startup_ValidServer(const std::string& address) {
    const std::string scheme = "http://";
    if (address.compare(0, scheme.size(), scheme) != 0) return false;
    size_t i = scheme.size(), hostStart = i;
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

bb_startup_Options bb_startup_Parse(int argc, const char* const* argv, const char* envServer) {
    bb_startup_Options out;
    std::string option, server;
    bool serverGiven = false;
    for (int n = 1; n < argc; ++n) {
        const char* arg = argv[n];
        if (std::strcmp(arg, "--help") == 0) {
            out.action = bb_startup_Options::HELP;
            return out;
        }
        if (std::strcmp(arg, "--version") == 0) {
            out.action = bb_startup_Options::VERSION;
            return out;
        }
        size_t len = sizeof kScoreOption - 1;
        if (std::strncmp(arg, kScoreOption, len) == 0 && (arg[len] == 0 || arg[len] == '=')) {
            if (arg[len] == '=') {
                server = arg + len + 1;
            } else if (n + 1 < argc) {
                server = argv[++n];
            } else {
                return UsageError(std::string(kProgram) + ": " + kScoreOption + " needs an address");
            }
            serverGiven = true;
            continue;
        }
        return UsageError(std::string(kProgram) + ": unknown option '" + arg + "'");
    }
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
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "The game reads its pictures and sounds from the \"data\" folder beside the program and\n"
           "keeps the player's profile in the file .tarvikstate of the folder it starts in.\n";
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
    if (!server.empty()) bb_zump_ZUMP_ScoreServer = bbStringFromUtf8(server);
}
