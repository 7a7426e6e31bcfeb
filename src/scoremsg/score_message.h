// The score exchange between the game and a score server: the scramble, the
// escape tokens, the layout of the submitted message and of the answer. The
// game and the score server both link this one definition; it needs nothing
// beyond the standard library.
#pragma once

#include <cstddef>
#include <string>

namespace scoremsg {

// The golf game's identity in the exchange: its number and the keyword its
// scramble table is built from.
const int kGolfGameNumber = 525;
extern const char16_t kGolfKeyword[];

enum {
    kScrambleSize = 64,
    kScrambleModulus = 92,
    // Units 32..123 survive the scramble; any other unit travels as a space.
    kFirstUnit = 32,
    kLastUnit = 123,
};

// Rebuilds the table from the keyword and the game number. Either one missing
// (an empty keyword, a number of 0 or less) leaves the table as it is.
void BuildScrambleTable(const std::u16string& keyword, int gameNumber, int table[kScrambleSize]);
// Same length as text, every unit in 32..123.
std::u16string Scramble(const int table[kScrambleSize], const std::u16string& text);

// The token that stands for a unit in the query ("*!A!*" for "&"), or null
// for a unit that travels as it is.
const char* EscapeToken(char16_t unit);
std::u16string Escape(const std::u16string& data);

// The submitted message: fields each followed by the separator.
const char16_t kSeparator = u'{';
extern const char kTrailer[];  // the last field, "ZUMP"
enum {
    kUserIdDigits = 17,
    kNameLength = 13,
    kCourses = 9,
    kHeaderFields = 5,  // user id, name, game, version, mode
    kMessageFields = kHeaderFields + 2 * kCourses + 1,
    // Nine holes, each from -5 (thwacks ran out) to 25.
    kMinTotal = -45,
    kMaxTotal = 225,
};

// The last four characters of "0000" and the number: 525 gives "0525".
std::u16string FourDigits(int n);

struct CourseBest {
    int best;       // the course's best total
    int companion;  // the value kept with it
};

// The whole message. A separator in the name would split it into two fields,
// so the name carries a space there instead.
std::u16string BuildMessage(const std::u16string& userId, const std::u16string& name, int gameNumber, int version,
                            int mode, const CourseBest* courses, int count);

// A message as the server reads it back.
struct Submission {
    std::string userId;  // 17 digits
    std::string name;    // 13 units of 32..122
    int version;
    CourseBest courses[kCourses];
};

enum class Decoded {
    Ok,
    Malformed,  // no reading of the text is a well-formed message
    Ambiguous,  // more than one reading is: a scrambled text can hold a token's letters literally
};

// Reads an escaped, scrambled query value back into a submission of the game
// numbered gameNumber (with mode 0 and nine courses, as the game sends).
// Each token may also be the scramble's own output, so every reading is tried;
// exactly one may be a well-formed message.
Decoded DecodeSubmission(const std::string& escaped, const int table[kScrambleSize], int gameNumber, Submission* out);

// The answer the game reads: kAnswerTag, then per course a block of 22
// fields, each followed by the separator: for each of the five places its
// rank, name, score and companion; then the course number and an empty field.
extern const char kAnswerTag[];  // "OnlineScores"
enum { kPlaces = 5, kAnswerFieldsPerCourse = 22 };

struct BoardEntry {
    std::string name;  // empty for a place nobody holds
    int score;
    int companion;
};

// Appends the block of one course (entries: its best first, at most five).
void AppendAnswerCourse(std::string& answer, int course, const BoardEntry* entries, int count);

}  // namespace scoremsg
