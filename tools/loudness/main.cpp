// bramblewick-loudness: prints the levels of every sound the game plays, and
// of the holing's stack of three, beside the band each belongs in.
//   bramblewick-loudness [data folder]   (default: data)
// Exit status 1 when a file is missing or a figure is out of its band.
#include <cstdio>
#include <cstring>
#include <string>

#include "measure.h"

using namespace loudness;

// Each target sound is read, measured and printed as one row, then the holing stack is checked;
// the exit status is 2 for a usage error, 1 if any read, mono check or band check fails, and 0
// otherwise.
int main(int argc, char** argv) {
    bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    // More than one argument, or "--help", prints usage; help goes to stdout and returns 0,
    // anything else goes to stderr and returns 2.
    if (argc > 2 || help) {
        std::fprintf(help ? stdout : stderr, "usage: bramblewick-loudness [data folder]\n");
        if (help)
            std::printf(
                "Prints peak, true peak, momentary-max and integrated loudness, the energy above 8 kHz\n"
                "and the tail's last level of every game sound, and the holing stack of three.\n");
        return help ? 0 : 2;
    }
    std::string data = argc == 2 ? argv[1] : "data";
    bool ok = true;
    std::printf("%-18s %-22s %6s %7s %7s %7s %7s %7s %6s  %s\n", "file", "sound", "secs", "peak", "tpeak", "M max",
                "integr", ">8kHz", "tail", "band");
    std::printf("%-18s %-22s %6s %7s %7s %7s %7s %7s %6s\n", "", "", "", "dBFS", "dBTP", "LUFS", "LUFS", "dB", "dB");
    // holes gathers the mono hole sounds' samples, and holeRate keeps the rate of the last one
    // read, or 44100 if none was read.
    std::vector<std::vector<float>> holes;
    int holeRate = 44100;
    for (const Target& t : Targets()) {
        Sound s;
        if (!ReadSound(data + "/" + t.file, s)) {
            std::fprintf(stderr, "bramblewick-loudness: cannot read %s/%s\n", data.c_str(), t.file);
            ok = false;
            continue;
        }
        Levels l = Measure(s);
        // Only mono hole sounds join the stack; a hole sound with more channels fails the run, but
        // its row still prints.
        if (t.kind == Kind::Hole && s.channels == 1) {
            holes.push_back(s.samples);
            holeRate = s.rate;
        } else if (t.kind == Kind::Hole) {
            std::fprintf(stderr, "bramblewick-loudness: %s/%s is not mono, as the holing stack needs\n", data.c_str(),
                         t.file);
            ok = false;
        }
        // Tunes are judged on integrated loudness and every other sound on momentary max, so a
        // sound whose momentary max is 2 dB above t.high prints OUT.
        double judged = t.kind == Kind::Tune ? l.integrated : l.momentaryMax;
        std::string band = "stack";
        // Hole sounds have no band of their own: their row shows "stack", and they count only
        // through the stack check below.
        if (t.kind != Kind::Hole) {
            bool in = judged >= t.low && judged <= t.high;
            ok = ok && in;
            char b[64];
            std::snprintf(b, sizeof b, "%s %.0f..%.0f %s", t.kind == Kind::Tune ? "I" : "M", t.low, t.high,
                          in ? "ok" : "OUT");
            band = b;
        }
        // Tunes print "loop" in place of a tail level.
        char tail[16] = "loop";
        if (t.kind != Kind::Tune) std::snprintf(tail, sizeof tail, "%6.1f", l.tail);
        std::printf("%-18s %-22s %6.2f %7.1f %7.1f %7.1f %7.1f %7.1f %6s  %s\n", t.file, t.what, l.seconds, l.peak,
                    l.truePeak, l.momentaryMax, l.integrated, l.above8k, tail, band.c_str());
    }
    // The stack is measured only when exactly four mono hole sounds were read; skipping it adds no
    // failure beyond those already counted.
    if (holes.size() == 4) {
        Stack st = HolingStack(holes, holeRate, kFullVolume);
        // The median must lie within the band, ends included, and the worst peak must stay
        // strictly under the ceiling.
        bool in = st.median >= kStackLow && st.median <= kStackHigh && st.worstPeak < kStackCeiling;
        ok = ok && in;
        std::printf(
            "\nholing stack at full volume (%d stacks of three, rates 0.7 / 1 / 1.3):\n"
            "  worst peak %.1f dBFS (ceiling %.0f); momentary max %.1f / %.1f / %.1f LUFS "
            "(quietest / median / loudest; median band %.0f..%.0f) %s\n",
            st.tried, st.worstPeak, kStackCeiling, st.quietest, st.median, st.loudest, kStackLow, kStackHigh,
            in ? "ok" : "OUT");
    }
    return ok ? 0 : 1;
}
