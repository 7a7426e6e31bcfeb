// The answer as the server writes it and the game reads it: whatever board the
// server holds, the game's reading gives back each place's name and the score
// its board can show, and leaves courses it was not asked for alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "scoremsg/score_message.h"

namespace {

using scoremsg::AnswerCourse;
using scoremsg::BoardEntry;

// One course's entries, best first, as the server keeps them: names of up to
// the name length in the units a submission can carry, scores over the whole
// int range so that the shown range's ends are crossed.
struct Course {
    std::vector<BoardEntry> entries;
};

std::vector<Course> RandomBoard(std::mt19937& random, int courses) {
    std::uniform_int_distribution<int> count(0, scoremsg::kPlaces), length(0, scoremsg::kNameLength);
    std::uniform_int_distribution<int> unit(scoremsg::kFirstUnit, scoremsg::kLastUnit - 1);
    std::uniform_int_distribution<int> score(INT_MIN, INT_MAX), near(-200, 200);
    std::vector<Course> board((size_t)courses);
    for (Course& course : board) {
        course.entries.resize((size_t)count(random));
        for (BoardEntry& entry : course.entries) {
            for (int n = length(random); n > 0; --n) {
                char c = (char)unit(random);
                entry.name += c == (char)scoremsg::kSeparator ? ' ' : c;
            }
            entry.score = random() % 3 == 0 ? score(random) : near(random);
            entry.companion = score(random);
        }
    }
    return board;
}

std::u16string Written(const std::vector<Course>& board) {
    std::string answer = std::string(scoremsg::kAnswerTag) + (char)scoremsg::kSeparator;
    for (size_t g = 0; g < board.size(); ++g)
        scoremsg::AppendAnswerCourse(answer, (int)g + 1, board[g].entries.data(), (int)board[g].entries.size());
    return std::u16string(answer.begin(), answer.end());
}

int Shown(int score) {
    return std::max<int>(scoremsg::kLowestShownScore, std::min<int>(score, scoremsg::kHighestShownScore));
}

void MarkUnread(AnswerCourse& course) {
    for (scoremsg::AnswerPlace& place : course.places) place = {u"unread", -1};
}

}  // namespace

TEST(ScoreAnswer, WhatTheServerWritesTheGameReadsBack) {
    std::mt19937 random(20261213);
    for (int round = 0; round < 500; ++round) {
        const int written = 1 + (int)(random() % 12);
        const std::vector<Course> board = RandomBoard(random, written);
        const std::u16string answer = Written(board);
        // Read as many courses as were written, fewer, or more.
        const int read = std::max(0, written + (int)(random() % 5) - 2);
        std::vector<AnswerCourse> boards((size_t)read + 1);
        for (AnswerCourse& course : boards) MarkUnread(course);

        ASSERT_TRUE(scoremsg::ParseAnswer(answer, read, boards.data()));
        for (int g = 0; g < read; ++g) {
            for (int k = 0; k < scoremsg::kPlaces; ++k) {
                const scoremsg::AnswerPlace& place = boards[(size_t)g].places[k];
                const bool held = g < written && k < (int)board[(size_t)g].entries.size();
                const BoardEntry* entry = held ? &board[(size_t)g].entries[(size_t)k] : nullptr;
                EXPECT_EQ(place.name, held ? std::u16string(entry->name.begin(), entry->name.end()) : u"")
                    << "round " << round << " course " << g + 1 << " place " << k;
                EXPECT_EQ(place.score, held ? Shown(entry->score) : 0)
                    << "round " << round << " course " << g + 1 << " place " << k;
            }
        }
        EXPECT_EQ(boards[(size_t)read].places[0].name, u"unread") << "round " << round;
    }
}

TEST(ScoreAnswer, AnotherFirstFieldLeavesTheBoardsAlone) {
    const char16_t* const notAnswers[] = {u"", u"OnlineScore", u"OnlineScoresX{1{a{5{", u" OnlineScores{1{a{5{",
                                          u"onlinescores{1{a{5{"};
    for (const char16_t* text : notAnswers) {
        AnswerCourse course;
        MarkUnread(course);
        EXPECT_FALSE(scoremsg::ParseAnswer(text, 1, &course))
            << std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_EQ(course.places[0].name, u"unread");
    }
    AnswerCourse course;
    MarkUnread(course);
    EXPECT_TRUE(scoremsg::ParseAnswer(u"OnlineScores", 1, &course));
    EXPECT_EQ(course.places[0].name, u"");
    EXPECT_EQ(course.places[4].score, 0);
}

TEST(ScoreAnswer, NumbersAreReadWholeFromTheirLeadingUnits) {
    const struct {
        std::u16string field;
        int score;
    } cases[] = {
        {u" \t-17 apples", -17},
        {u"+8", 8},
        {u"4294967297", scoremsg::kHighestShownScore},  // past 32 bits: never wraps round to 1
        {u"-99999999999999999999999", scoremsg::kLowestShownScore},
        {u"\u0131\u0132", 12},                 // each unit by its low byte
        {std::u16string(62, u'0') + u"7", 7},  // the 63rd unit still counts
        {std::u16string(63, u'0') + u"7", 0},  // the 64th does not
    };
    for (const auto& c : cases) {
        AnswerCourse course;
        EXPECT_TRUE(scoremsg::ParseAnswer(u"OnlineScores{1{name{" + c.field + u"{", 1, &course));
        EXPECT_EQ(course.places[0].score, c.score) << std::string(c.field.begin(), c.field.end());
        EXPECT_EQ(course.places[0].name, u"name");
    }
}
