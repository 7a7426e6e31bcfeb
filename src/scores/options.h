// The score server's settings: each one from its command-line option, else
// from its environment variable, else its default.
#pragma once

#include <string>
#include <vector>

struct Options {
    std::string listen = "127.0.0.1:8525";
    std::string store = "sqlite:bramblewick-scores.db";
    std::string web;            // folder of the browser site served at /; empty: none
    int threads = 4;            // request threads, each with a store connection
    int maxConnections = 2048;  // open connections in all
    int maxPerAddress = 64;     // open connections from one address; 0: no limit
    int timeout = 10;           // seconds a connection may stay silent
    int headTimeout = 5;        // seconds a request head may take from its first byte
    // Proxies whose X-Forwarded-For is believed ("ADDR" or "ADDR/BITS").
    std::vector<std::string> trustedProxies;
    int rateLimit = 120;         // requests per minute from one address; 0: no limit
    int rateBurst = 30;          // requests one address may make at once
    int maxRequestBytes = 8192;  // request line and headers together
    int maxHeaders = 32;
    int grace = 10;  // seconds in-flight requests get at shutdown
    // An operator's command instead of serving: "remove-player" (with the
    // user id as its argument) or "export"; empty: serve.
    std::string command;
    std::string argument;
};

enum class Parsed { Run, Exit, Fail };

// Reads argv and the environment. Exit: --help or --version was printed;
// Fail: one line on standard error has said what is wrong.
Parsed ParseOptions(int argc, char** argv, Options& options);
