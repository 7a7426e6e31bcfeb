// The score exchange between the game and a score server: where the game
// sends, the scramble, the escape tokens, the layout of the submitted message,
// and the answer's writing and reading. The game and the score server both
// link this one definition, so a constant changed here changes both ends; it
// needs nothing beyond the standard library.
#pragma once

#include <cstddef>
#include <string>

namespace scoremsg {

// The golf game's identity in the exchange: its number and the keyword its
// scramble table is built from.
const int kGolfGameNumber = 525;
extern const char16_t kGolfKeyword[];

// The game sends one GET to the server's address followed by kExchangePath,
// "?Game=" and its number in four digits, "&Score=" and the escaped,
// scrambled message. The server answers the exchange on that path alone
// (the game writes it with a second leading slash).
extern const char kExchangePath[];      // "/Scores.php"
extern const char kGameParameter[];     // "Game"
extern const char kMessageParameter[];  // "Score"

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
    // Name entry makes names of exactly this many units; the server takes no
    // other length, and the game shows at most this many of an answer's name.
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

// The answer: kAnswerTag, then per course a block of 22 fields, each
// followed by the separator: for each of the five places its rank, name,
// score and companion; then the course number and an empty field. The server
// writes it with AppendAnswerCourse and the game reads it with ParseAnswer.
extern const char kAnswerTag[];  // "OnlineScores"
enum {
    kPlaces = 5,
    kAnswerFieldsPerCourse = 22,
    // The fields of a place within its course's block.
    kPlaceFields = 4,
    kPlaceNameField = 1,
    kPlaceScoreField = 2,
    // A score the game's board shows whole in its eight places; anything
    // outside is brought to the nearer end.
    kLowestShownScore = -9999999,
    kHighestShownScore = 99999999,
    // A number is read from its field's first this many units.
    kNumberUnits = 63,
};

struct BoardEntry {
    std::string name;  // empty for a place nobody holds
    int score;
    int companion;
};

// Appends the block of one course (entries: its best first, at most five).
void AppendAnswerCourse(std::string& answer, int course, const BoardEntry* entries, int count);

// Whether a server's response is an answer at all: it begins with the tag.
bool StartsWithAnswerTag(const std::u16string& response);

// One course's places as the game reads them.
struct AnswerPlace {
    std::u16string name;  // the name's first kNameLength units, as sent
    int score;
};
struct AnswerCourse {
    AnswerPlace places[kPlaces];
};

// Reads the first `courses` course blocks of an answer into boards[0 ..
// courses - 1]; false, with the boards untouched, when the first field is not
// exactly the tag. The reading is lenient, so that any server's answer shows
// what it can: the rank, companion and last two fields of a block are not
// read; a field past the answer's end reads as empty (a name "", a score 0);
// a score is read from the leading white space, sign and decimal digits of
// its first kNumberUnits units, each unit taken by its low byte, 0 when there
// are none, and is read whole before it is brought into the shown range.
bool ParseAnswer(const std::u16string& answer, int courses, AnswerCourse* boards);

}  // namespace scoremsg
