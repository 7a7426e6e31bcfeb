// Bitmap text layout: measured width, alignment, line breaks, button icons,
// culling and the small text utilities.
#include "support/shell_test_host.h"

#include <cmath>

#include "shell/zump_controls.h"
#include "shell/zump_text.h"

namespace {

// Each test starts with image handle 99 put in place and set as the font, so every sprite record
// that Text writes should name it.
class TextTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        PutImage(99, 128, 64);
        bb_zump_ZUMP_Font = 99;
    }

    struct Glyph {
        float x, y;
        int frame;
    };
    // Reads records 0 to bb_zump_Sprtup - 1, checks that fields 9 and 10 hold 1 and the font
    // handle 99, and keeps fields 11, 12 and 13 as the glyph's x, y and frame; the tests below
    // expect frame = character code - 32.
    static std::vector<Glyph> Glyphs() {
        std::vector<Glyph> out;
        for (int n = 0; n < bb_zump_Sprtup; ++n) {
            const float* r = Record(n);
            EXPECT_FLOAT_EQ(r[9], 1);
            EXPECT_FLOAT_EQ(r[10], 99);
            out.push_back({r[11], r[12], (int)r[13]});
        }
        return out;
    }
};

TEST_F(TextTest, CentredTextPlacesGlyphsByTheAdvanceOfThePreviousOne) {
    // Centred at 100, A is drawn at 101 and B 22 further on at 123; the returned 145 is B's x plus
    // its own advance of 22.
    EXPECT_EQ(bb_zump_Text(100, 200, u"AB", 1, 1), 145);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[0].x, 101);
    EXPECT_FLOAT_EQ(g[0].y, 200);
    EXPECT_EQ(g[0].frame, 'A' - 32);
    EXPECT_FLOAT_EQ(g[1].x, 123);
    EXPECT_EQ(g[1].frame, 'B' - 32);
}

TEST_F(TextTest, WidthIsTruncatedAfterEveryCharacter) {
    // At half scale "iii" measures 12 + 5 + 5 = 22, not 23: right-aligned
    // it starts 22 units left of x.
    bb_zump_SetSize(0.5f);
    // The drawn positions keep the exact 5.5 step between glyphs; only the measured width and the
    // returned end are truncated, so 101 + 5.5 comes back as 106.
    EXPECT_EQ(bb_zump_Text(100, 0, u"iii", 2, 1), 106);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_FLOAT_EQ(g[0].x, 90);
    EXPECT_FLOAT_EQ(g[1].x, 95.5f);
    EXPECT_FLOAT_EQ(g[2].x, 101);
}

TEST_F(TextTest, VerticalAlignmentAndEmptyText) {
    struct Case {
        float alignY, glyphY;
    };
    // Vertical alignment 0 draws the glyph 22 below y, 1 draws it at y, and 2 draws it 22 above.
    for (Case c : {Case{0, 122}, Case{1, 100}, Case{2, 78}}) {
        bb_zump_Sprtup = 0;
        bb_zump_Text(0, 100, u"H", 0, c.alignY);
        ASSERT_EQ(bb_zump_Sprtup, 1);
        EXPECT_FLOAT_EQ(Record(0)[12], c.glyphY) << "alignY " << c.alignY;
    }

    bb_zump_Sprtup = 0;
    bb_zump_SetSize(2);
    // An empty string draws nothing but still returns an end position: 58 from x 10 at size 2.
    EXPECT_EQ(bb_zump_Text(10, 10, u""), 58);
    EXPECT_EQ(bb_zump_Sprtup, 0);

    // With font handle 0, Text draws nothing and returns 0.
    bb_zump_ZUMP_Font = 0;
    EXPECT_EQ(bb_zump_Text(10, 10, u"AB"), 0);
    EXPECT_EQ(bb_zump_Sprtup, 0);
}

TEST_F(TextTest, GlyphsFarOffScreenAreCulledButStillAdvance) {
    // Left-aligned at -160, A would fall at -136 and is dropped, but B is still placed 22 past it
    // at -114, and the end is -114 + 22 = -92.
    EXPECT_EQ(bb_zump_Text(-160, 100, u"AB", 0, 1), -92);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_FLOAT_EQ(g[0].x, -114);
    EXPECT_EQ(g[0].frame, 'B' - 32);

    bb_zump_Sprtup = 0;
    // A glyph 128 units past the screen's height is culled as well.
    bb_zump_Text(0, (float)bb_zump_jscrh + 128, u"A", 0, 1);
    EXPECT_EQ(bb_zump_Sprtup, 0);
}

TEST_F(TextTest, BackslashNStartsANewLine) {
    // The escape is the two characters backslash and n, not a newline code. The second line is
    // drawn 38 units lower, with B at x 138 rather than the 124 of the first line's glyph, and the
    // end is 138 + 22.
    EXPECT_EQ(bb_zump_Text(100, 100, u"A\\nB"), 160);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[0].x, 124);
    EXPECT_FLOAT_EQ(g[0].y, 122);
    EXPECT_NEAR(g[1].x, 138, 1e-4);
    EXPECT_FLOAT_EQ(g[1].y, 160);
    EXPECT_EQ(g[1].frame, 'B' - 32);
}

TEST_F(TextTest, WaveMovesGlyphsVertically) {
    // The two extra arguments, 90 and 10, shift the glyph's y by 10 times the sine of 152 degrees.
    bb_zump_Text(100, 100, u"A", 0, 1, 90, 10);
    ASSERT_EQ(bb_zump_Sprtup, 1);
    EXPECT_NEAR(Record(0)[12], 100 + 10 * std::sin(152 * 3.14159265358979 / 180), 1e-4);
}

TEST_F(TextTest, RotatedTextRunsAlongTheTurnedBaseline) {
    // Turned by 90, the second glyph keeps the first one's x and sits at a y 15 less.
    bb_zump_SetRot(90);
    bb_zump_Text(100, 100, u"AA", 0, 1);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_NEAR(g[1].x, g[0].x, 1e-3);
    EXPECT_NEAR(g[1].y, g[0].y - 15, 1e-3);
}

TEST_F(TextTest, ButtonIconsFollowTheInputMethod) {
    struct Case {
        int method;
        int clock;
        const char16_t* text;
        int frame;
    };
    // On a pad, the frame for J depends on host.clock: 109 at 100, and 96 at 300, the same as the
    // pointer's. A character with no icon, such as Z or 0, draws a frame taken from the character
    // itself.
    const Case cases[] = {
        {INPUT_KEYBOARD, 0, u"\u00acJ", 112}, {INPUT_POINTER, 0, u"\u00acJ", 96},
        {INPUT_PAD, 300, u"\u00acJ", 96},     {INPUT_PAD, 100, u"\u00acJ", 109},
        {INPUT_PAD, 699, u"\u00acO", 110},    {INPUT_PAD, 100, u"\u00acD", 104},
        {INPUT_PAD, 100, u"\u00acQ", 102},    {INPUT_KEYBOARD, 0, u"\u00acD", 124},
        {INPUT_POINTER, 0, u"\u00acZ", 'Z'},  {INPUT_KEYBOARD, 0, u"\u00ac0", '0' + 16},
    };
    for (const Case& c : cases) {
        bb_zump_Sprtup = 0;
        bb_zump_KeyPadMouse = c.method;
        host.clock = c.clock;
        // An icon advances 56 units.
        EXPECT_EQ(bb_zump_Text(100, 100, c.text, 0, 1), 180);
        ASSERT_EQ(bb_zump_Sprtup, 1);
        EXPECT_FLOAT_EQ(Record(0)[11], 124);
        EXPECT_FLOAT_EQ(Record(0)[13], c.frame) << "method " << c.method << " clock " << c.clock;
    }

    // The icon counts 30 in the measured width: centred, " ¬J" is 54 wide.
    bb_zump_Sprtup = 0;
    bb_zump_Text(100, 100, u"\u00acJ", 1, 1);
    // Centred at 100 with a width of 54, the text starts at 73, and the icon is drawn 24 past
    // that.
    EXPECT_FLOAT_EQ(Record(0)[11], 100 - 27 + 24);
}

TEST_F(TextTest, CharactersWithoutGlyphsDrawNothing) {
    // Code 0 neither draws nor advances; codes past the font's cells draw nothing.
    EXPECT_EQ(bb_zump_Text(0, 100, String(u"A") + char16_t(0) + u"B", 0, 1), 68);
    EXPECT_EQ(bb_zump_Sprtup, 2);
    EXPECT_FLOAT_EQ(Record(1)[11], 46);
    bb_zump_Sprtup = 0;
    // U+0400 lies past the font's cells, so no record is written.
    bb_zump_Text(0, 100, u"\u0400", 0, 1);
    EXPECT_EQ(bb_zump_Sprtup, 0);
}

// A negative count drops that many characters from the other end, and keeps nothing when it
// exceeds the length; a count past the length keeps the whole string. rstr pads on the left with
// the fill up to the width, or keeps the rightmost characters when the text is longer.
TEST(TextUtilities, LeftRightAndRightAlignedFields) {
    EXPECT_EQ(bb_zump_Left(u"abc", 5), u"abc");
    EXPECT_EQ(bb_zump_Left(u"abcdef", 2), u"ab");
    EXPECT_EQ(bb_zump_Left(u"abcdef", -2), u"abcd");
    EXPECT_EQ(bb_zump_Left(u"abc", -5), u"");
    EXPECT_EQ(bb_zump_Right(u"abcdef", 2), u"ef");
    EXPECT_EQ(bb_zump_Right(u"abcdef", -2), u"cdef");
    EXPECT_EQ(bb_zump_Right(u"abc", 9), u"abc");
    EXPECT_EQ(bb_zump_rstr(u"42", 5, u"0"), u"00042");
    EXPECT_EQ(bb_zump_rstr(u"123456", 4, u" "), u"3456");
    // At most 24 pad copies.
    EXPECT_EQ(bb_zump_rstr(u"7", 30, u"0").size(), 25u);
}

}  // namespace
