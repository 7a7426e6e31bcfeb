// The score server under load on 127.0.0.1: 64 clients submitting at once
// while 1,000 idle connections (silent ones and ones stuck halfway through
// their request line) sit on it. Every submission must get its board.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/score_server.h"

TEST(ScoreServerLoad, SixtyFourClientsGetServedPastAThousandIdleConnections) {
    ScratchFolder folder;
    ScoreServerProcess server;
    ASSERT_TRUE(server.Start({"--store", "sqlite:" + folder.Path() + "/load.db", "--rate-limit", "0",
                              "--max-per-address", "0", "--timeout", "120", "--head-timeout", "120"},
                             folder.Path() + "/server.log"));
    // Bounded twice over: every request gives up after 20 s, the whole run after 120 s.
    std::string command = "timeout 120 tools/scoreload/bramblewick-scoreload --port " + std::to_string(server.Port()) +
                          " --clients 64 --idle 1000 --requests 8 --timeout-ms 20000";
    FILE* tool = popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    std::string report;
    char line[512];
    while (fgets(line, sizeof line, tool)) report += line;
    int status = pclose(tool);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("requests 512 failed 0 "), std::string::npos) << report;
    EXPECT_NE(report.find("idle_opened 1000 idle_still_open 1000"), std::string::npos) << report;
    EXPECT_EQ(server.Stop(), 0);
}
