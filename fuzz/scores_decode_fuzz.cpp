// libFuzzer target: the score server's reading of a query value. Whatever
// the bytes, the reader must end (within its budget) without reading out of
// bounds, and a value it accepts must hold a submission the game could have
// sent: 17 digits, a 13-unit name without the separator, totals nine holes
// can give; sent again as the game would send it, it must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scoremsg/score_message.h"

namespace {

const int* Table() {
    static int table[scoremsg::kScrambleSize];
    static bool built = false;
    if (!built) scoremsg::BuildScrambleTable(scoremsg::kGolfKeyword, scoremsg::kGolfGameNumber, table);
    built = true;
    return table;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text((const char*)data, size);
    scoremsg::Submission s;
    if (scoremsg::DecodeSubmission(text, Table(), scoremsg::kGolfGameNumber, &s) != scoremsg::Decoded::Ok) return 0;
    Check(s.userId.size() == scoremsg::kUserIdDigits && s.userId.find_first_not_of("0123456789") == std::string::npos);
    Check(s.name.size() == scoremsg::kNameLength);
    for (char c : s.name) Check(c >= scoremsg::kFirstUnit && c < scoremsg::kLastUnit);
    for (const scoremsg::CourseBest& c : s.courses)
        Check(c.best >= scoremsg::kMinTotal && c.best <= scoremsg::kMaxTotal);

    std::u16string message = scoremsg::BuildMessage(
        std::u16string(s.userId.begin(), s.userId.end()), std::u16string(s.name.begin(), s.name.end()),
        scoremsg::kGolfGameNumber, s.version, 0, s.courses, scoremsg::kCourses);
    std::u16string sent = scoremsg::Escape(scoremsg::Scramble(Table(), message));
    scoremsg::Submission again;
    scoremsg::Decoded read =
        scoremsg::DecodeSubmission(std::string(sent.begin(), sent.end()), Table(), scoremsg::kGolfGameNumber, &again);
    // The game's own text may read two ways; it never reads as something else.
    Check(read != scoremsg::Decoded::Malformed);
    if (read == scoremsg::Decoded::Ok) {
        Check(again.userId == s.userId && again.name == s.name && again.version == s.version);
        for (int g = 0; g < scoremsg::kCourses; ++g)
            Check(again.courses[g].best == s.courses[g].best && again.courses[g].companion == s.courses[g].companion);
    }
    return 0;
}
