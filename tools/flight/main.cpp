// bramblewick-flight: prints the ball's flight and roll for one shot per
// terrain, exactly as the game computes it, in a form meant for diffing.
#include <cstdio>
#include <cstring>
#include <string>

#include "flight_table.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        bool help = std::strcmp(argv[1], "--help") == 0;
        std::fprintf(help ? stdout : stderr, "usage: bramblewick-flight\n");
        return help ? 0 : 2;
    }
    std::string text = bb_flight_TableText(bb_flight_Table());
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
