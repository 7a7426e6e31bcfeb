#include "scoremsg/score_message.h"

#include <algorithm>
#include <climits>

namespace scoremsg {

const char16_t kGolfKeyword[] =
    u"Our PUP saw a BIG red fox RUN by the OLD oak and HID in a box of hay SO we all had a JOY day by the bay ha.";
const char kExchangePath[] = "/Scores.php";
const char kGameParameter[] = "Game";
const char kMessageParameter[] = "Score";
const char kTrailer[] = "ZUMP";
const char kAnswerTag[] = "OnlineScores";

namespace {

// Each escaped unit and the letter of its token, "*!<letter>!*". No token
// holds a unit that has a token, so one pass escapes the whole text.
const struct {
    char16_t unit;
    char letter;
} kTokens[] = {
    {u'&', 'A'}, {u'\\', 'B'}, {u'\'', 'C'}, {u'`', 'D'}, {u'"', 'E'}, {u'/', 'F'}, {u'>', 'G'},
    {u'#', 'H'}, {u'^', 'I'},  {u'{', 'J'},  {u'}', 'K'}, {u'<', 'L'}, {u'|', 'M'}, {u'%', 'P'},
    {u'?', 'Q'}, {u'+', 'R'},  {u'$', 'S'},  {u',', 'T'}, {u' ', 'U'},
};

// Token texts, indexed like kTokens.
const char* const kTokenText[] = {
    "*!A!*", "*!B!*", "*!C!*", "*!D!*", "*!E!*", "*!F!*", "*!G!*", "*!H!*", "*!I!*", "*!J!*",
    "*!K!*", "*!L!*", "*!M!*", "*!P!*", "*!Q!*", "*!R!*", "*!S!*", "*!T!*", "*!U!*",
};
static_assert(sizeof kTokens / sizeof kTokens[0] == sizeof kTokenText / sizeof kTokenText[0], "one text per token");

std::u16string Decimal(int n) {
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The score in units [from, to) of an answer: white space, a sign and
// decimal digits, each unit taken by its low byte. The magnitude is held at a
// ceiling above every int, so a number past 32 bits cannot wrap round to one
// that looks honest before it is brought into the shown range.
int ReadScore(const std::u16string& answer, size_t from, size_t to) {
    const long long kCeiling = 1ll << 40;
    auto at = [&answer](size_t i) { return (char)(answer[i] & 0xff); };
    size_t i = from;
    while (i < to && (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r'))) ++i;
    bool negative = false;
    if (i < to && (at(i) == '+' || at(i) == '-')) negative = at(i++) == '-';
    long long held = 0;
    for (; i < to && IsDigit(at(i)); ++i) held = held >= kCeiling ? kCeiling : held * 10 + (at(i) - '0');
    long long value = negative ? -held : held;
    return (int)std::max<long long>(kLowestShownScore, std::min<long long>(value, kHighestShownScore));
}

// Reads every way of taking the escaped text apart (each "*!X!*" as its
// token's unit or as five literal units), undoes the scramble unit by unit
// and follows the message's layout as it goes, so a reading that leaves the
// layout is dropped at once. Stops once a second well-formed reading turns up.
class Reader {
public:
    Reader(const std::string& text, const int* table, int gameNumber)
        : m_text(text), m_table(table), m_game(FourDigits(gameNumber)) {}

    Decoded Read(Submission* out) {
        Walk(0, 0, 0);
        if (m_found == 0 || m_budget < 0) return Decoded::Malformed;
        if (m_found > 1) return Decoded::Ambiguous;
        *out = m_first;
        return Decoded::Ok;
    }

private:
    // Readings explored before a text counts as malformed: a hostile text
    // full of tokens must not keep a server busy.
    long m_budget = 200000;
    const std::string& m_text;
    const int* m_table;
    std::u16string m_game;
    std::string m_message;  // the reading so far, unscrambled
    int m_field = 0;        // the field being read
    int m_length = 0;       // its units so far
    int m_found = 0;
    Submission m_first{};

    void Walk(size_t pos, size_t index, int a) {
        if (m_found > 1 || --m_budget < 0) return;
        if (pos == m_text.size()) {
            if (m_field == kMessageFields) Accept();
            return;
        }
        if (m_text.compare(pos, 2, "*!") == 0 && pos + 4 < m_text.size() && m_text.compare(pos + 3, 2, "!*") == 0) {
            for (const auto& token : kTokens)
                if (token.letter == m_text[pos + 2]) Step(pos + 5, index, a, token.unit);
        }
        int raw = (unsigned char)m_text[pos];
        // Units with a token never travel bare.
        if (raw < kFirstUnit || raw > kLastUnit || EscapeToken((char16_t)raw)) return;
        Step(pos + 1, index, a, raw);
    }

    void Step(size_t next, size_t index, int a, int unit) {
        a = (a + m_table[index % kScrambleSize]) % kScrambleModulus;
        int c = ((unit - kFirstUnit - a) % kScrambleModulus + kScrambleModulus) % kScrambleModulus + kFirstUnit;
        int field = m_field, length = m_length;
        if (Fits(c)) {
            m_message.push_back((char)c);
            Walk(next, index + 1, a);
            m_message.pop_back();
        }
        m_field = field;
        m_length = length;
    }

    // Whether unit c may come next in the message; advances the field state.
    bool Fits(int c) {
        if (m_field >= kMessageFields) return false;
        int n = m_length;
        if (c == kSeparator) {
            bool complete;
            if (m_field == 0)
                complete = n == kUserIdDigits;
            else if (m_field == 1)
                complete = n == kNameLength;
            else if (m_field < kHeaderFields)
                complete = n == 4;
            else if (m_field < kMessageFields - 1)
                complete = n > 0 && IsDigit(m_message.back());
            else
                complete = n == 4;
            if (!complete) return false;
            ++m_field;
            m_length = 0;
            return true;
        }
        bool fits;
        if (m_field == 0)
            fits = IsDigit(c) && n < kUserIdDigits;
        else if (m_field == 1)
            fits = n < kNameLength;
        else if (m_field < kHeaderFields)
            fits = IsDigit(c) && n < 4;
        else if (m_field < kMessageFields - 1)
            fits = (IsDigit(c) && n < 11) || (c == '-' && n == 0);  // any int, with its sign
        else
            fits = n < 4 && c == kTrailer[n];
        if (fits) ++m_length;
        return fits;
    }

    // A reading that follows the layout: check what its fields say.
    void Accept() {
        std::string fields[kMessageFields];
        int f = 0;
        for (char c : m_message) {
            if (c == (char)kSeparator)
                ++f;
            else
                fields[f] += c;
        }
        Submission s{};
        if (std::u16string(fields[2].begin(), fields[2].end()) != m_game || fields[4] != "0000") return;
        s.userId = fields[0];
        s.name = fields[1];
        s.version = std::stoi(fields[3]);
        for (int g = 0; g < kCourses; ++g) {
            long long best = std::stoll(fields[kHeaderFields + 2 * g]);
            long long companion = std::stoll(fields[kHeaderFields + 2 * g + 1]);
            if (best < kMinTotal || best > kMaxTotal || companion < INT_MIN || companion > INT_MAX) return;
            s.courses[g] = {(int)best, (int)companion};
        }
        if (++m_found == 1) m_first = s;
    }
};

}  // namespace

void BuildScrambleTable(const std::u16string& keyword, int gameNumber, int table[kScrambleSize]) {
    if (keyword.empty() || gameNumber <= 0) return;
    for (int i = 0; i < kScrambleSize; ++i) {
        long long sum = (long long)i + keyword[(size_t)i % keyword.size()] + gameNumber;
        table[i] = (int)(sum % kScrambleModulus);
    }
}

std::u16string Scramble(const int table[kScrambleSize], const std::u16string& text) {
    std::u16string out(text.size(), u' ');
    int a = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        a = (a + table[i % kScrambleSize]) % kScrambleModulus;
        int c = text[i];
        // Units the server cannot take back are sent as if they were spaces.
        if (c < kFirstUnit || c > kLastUnit) c = kFirstUnit;
        out[i] = (char16_t)((a + c - kFirstUnit) % kScrambleModulus + kFirstUnit);
    }
    return out;
}

const char* EscapeToken(char16_t unit) {
    for (size_t i = 0; i < sizeof kTokens / sizeof kTokens[0]; ++i)
        if (kTokens[i].unit == unit) return kTokenText[i];
    return nullptr;
}

std::u16string Escape(const std::u16string& data) {
    std::u16string out;
    out.reserve(data.size() * 2);
    for (char16_t unit : data) {
        const char* token = EscapeToken(unit);
        if (!token) {
            out += unit;
            continue;
        }
        for (; *token; ++token) out += (char16_t)*token;
    }
    return out;
}

std::u16string FourDigits(int n) {
    std::u16string text = u"0000" + Decimal(n);
    return text.substr(text.size() - 4);
}

std::u16string BuildMessage(const std::u16string& userId, const std::u16string& name, int gameNumber, int version,
                            int mode, const CourseBest* courses, int count) {
    std::u16string safeName = name;
    for (char16_t& unit : safeName)
        if (unit == kSeparator) unit = u' ';
    std::u16string message = userId + kSeparator + safeName + kSeparator + FourDigits(gameNumber) + kSeparator +
                             FourDigits(version) + kSeparator + FourDigits(mode) + kSeparator;
    for (int g = 0; g < count; ++g)
        message += Decimal(courses[g].best) + kSeparator + Decimal(courses[g].companion) + kSeparator;
    for (const char* t = kTrailer; *t; ++t) message += (char16_t)*t;
    return message + kSeparator;
}

Decoded DecodeSubmission(const std::string& escaped, const int table[kScrambleSize], int gameNumber, Submission* out) {
    return Reader(escaped, table, gameNumber).Read(out);
}

void AppendAnswerCourse(std::string& answer, int course, const BoardEntry* entries, int count) {
    const char separator = (char)kSeparator;
    for (int k = 0; k < kPlaces; ++k) {
        answer += std::to_string(k + 1) + separator;
        if (k < count) {
            answer += entries[k].name + separator + std::to_string(entries[k].score) + separator +
                      std::to_string(entries[k].companion) + separator;
        } else {
            answer += std::string(3, separator);
        }
    }
    answer += std::to_string(course) + separator + separator;
}

bool StartsWithAnswerTag(const std::u16string& response) {
    size_t n = 0;
    for (; kAnswerTag[n]; ++n)
        if (n >= response.size() || response[n] != (char16_t)kAnswerTag[n]) return false;
    return true;
}

bool ParseAnswer(const std::u16string& answer, int courses, AnswerCourse* boards) {
    size_t end = answer.find(kSeparator);
    const size_t tagLength = sizeof kAnswerTag - 1;
    if ((end == std::u16string::npos ? answer.size() : end) != tagLength || !StartsWithAnswerTag(answer)) return false;

    const size_t count = courses > 0 ? (size_t)courses : 0;
    for (size_t g = 0; g < count; ++g)
        for (AnswerPlace& place : boards[g].places) {
            place.name.clear();
            place.score = 0;
        }

    // Walks the fields after the tag; field f (from 0) is field f % 22 of
    // course f / 22's block.
    for (size_t field = 0; end != std::u16string::npos; ++field) {
        size_t start = end + 1;
        end = answer.find(kSeparator, start);
        size_t course = field / kAnswerFieldsPerCourse;
        if (course >= count) break;
        size_t within = field % kAnswerFieldsPerCourse;
        if (within >= kPlaces * kPlaceFields) continue;
        AnswerPlace& place = boards[course].places[within / kPlaceFields];
        size_t length = (end == std::u16string::npos ? answer.size() : end) - start;
        if (within % kPlaceFields == kPlaceNameField)
            place.name.assign(answer, start, std::min<size_t>(length, kNameLength));
        else if (within % kPlaceFields == kPlaceScoreField)
            place.score = ReadScore(answer, start, start + std::min<size_t>(length, kNumberUnits));
    }
    return true;
}

}  // namespace scoremsg
