// Name entry: the character cycles, auto-repeat timing, the cursor, delete
// and advance, the arrows, and finishing with a forced score send and a save.
#include "shell/screens_test_host.h"

#include <vector>

#include "host/host_codes.h"
#include "shell/zump_name.h"
#include "shell/zump_scoreboard.h"

namespace {

int Code(char16_t c) { return c == u' ' ? 0 : (int)c - 32; }

TEST(NameCodes, CyclesTurnWhereTheyShould) {
    struct Case {
        char16_t from, up, down;
    };
    const Case cases[] = {
        {u' ', u'A', u'9'}, {u'A', u'B', u'@'}, {u'Z', u'[', u'Y'}, {u'`', u'a', u'_'}, {u'z', u'{', u'y'},
        {u'~', u'A', u'}'}, {u'>', u' ', u'='}, {u'!', u'"', u'~'}, {u'@', u'A', u' '}, {u'0', u'1', u'/'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bb_zump_NameCodeUp(Code(c.from)), Code(c.up)) << (char)c.from;
        EXPECT_EQ(bb_zump_NameCodeDown(Code(c.from)), Code(c.down)) << (char)c.from;
    }
}

TEST(NameCodes, UpFromASpaceRunsThroughLettersAndSymbolsButNoDigits) {
    int code = bb_zump_NameCodeUp(0);
    std::u16string seen;
    do {
        seen += (char16_t)(code + 32);
        code = bb_zump_NameCodeUp(code);
    } while (code != Code(u'A') && seen.size() < 200);
    EXPECT_EQ(seen, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
}

TEST(NameCodes, DownFromASpaceRunsBackToTheSpace) {
    int code = bb_zump_NameCodeDown(0);
    std::u16string seen;
    while (code != 0 && seen.size() < 200) {
        seen += (char16_t)(code + 32);
        code = bb_zump_NameCodeDown(code);
    }
    EXPECT_EQ(seen, u"9876543210/.-,+*)('&%$#\"!~}|{zyxwvutsrqponmlkjihgfedcba`_^]\\[ZYXWVUTSRQPONMLKJIHGFEDCBA@");
}

TEST(NameCodes, CodesFromAnEditedProfileCountAsASpace) {
    for (int code : {-1, 95, 129, 100000, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(bb_zump_NameCodeUp(code), Code(u'A')) << code;
        EXPECT_EQ(bb_zump_NameCodeDown(code), Code(u'9')) << code;
    }
}

class NameEntryTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        bb_zump_Load();  // a fresh profile: "Name" and spaces
        // Opened as the main menu opens it, then settled with nothing held.
        bb_zump_ZUMP_OptCred = OVERLAY_NAME;
        bb_zump_ZUMP_MenuPos[NAME_CURSOR] = 0;
        bb_zump_LockKeys();
        Run(1);
    }
    void Run(int n) { Steps(bb_zump_EnterName, n); }
    void Tap(int key) { ScreenTest::Tap(bb_zump_EnterName, key); }
    // A pad's button pressed for one update and let go for the next.
    void TapPad(int button) {
        host.padPlugged = true;
        host.pad[button] = true;
        Run(1);
        host.pad[button] = false;
        Run(1);
    }
    static int Cursor() { return bb_zump_ZUMP_MenuPos[NAME_CURSOR]; }
    static int& Box(int i) { return bb_zump_ZUMP_Username[i]; }
    static float BoxX(int i) { return (float)(bb_zump_jscrw / 2 - 192 + 32 * i); }
    static float Cy() { return (float)(bb_zump_jscrh / 2); }
};

TEST_F(NameEntryTest, HoldingUpOrDownRepeatsAtOneThirtyOneFortySixThenEveryTwo) {
    struct Case {
        const char* how;
        int key;        // 0: the pointer on an arrow
        float arrowDy;  // the arrow's offset from the cursor box
        int firstStep;  // the code after one step from a space
    };
    const Case cases[] = {{"down key", KEY_DOWN, 0, Code(u'9')},
                          {"up key", KEY_UP, 0, Code(u'A')},
                          {"lower arrow", 0, 60, Code(u'9')},
                          {"upper arrow", 0, -60, Code(u'A')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bb_zump_ZUMP_MenuPos[NAME_CURSOR] = 5;
        Box(5) = 0;
        Run(1);
        if (c.key)
            Press(c.key);
        else
            PointerDown(BoxX(5) - 8, Cy() - 8 + c.arrowDy);
        std::vector<int> steps;
        int last = Box(5);
        for (int n = 1; n <= 60; ++n) {
            Run(1);
            if (Box(5) != last) steps.push_back(n);
            if (n == 1) {
                EXPECT_EQ(Box(5), c.firstStep);
            }
            last = Box(5);
        }
        if (c.key)
            Release(c.key);
        else
            MouseUp();
        EXPECT_EQ(steps, std::vector<int>({1, 31, 46, 48, 50, 52, 54, 56, 58, 60}));
        EXPECT_EQ(Cursor(), 5);
    }
}

TEST_F(NameEntryTest, DownWinsWhenBothAreHeld) {
    Box(0) = 0;
    Press(KEY_UP);
    Press(KEY_DOWN);
    Run(1);
    EXPECT_EQ(Box(0), Code(u'9'));
}

TEST_F(NameEntryTest, CursorMovesOncePerPressAndWraps) {
    struct Case {
        int from, key, to;
    };
    const Case cases[] = {
        {3, KEY_RIGHT, 4}, {3, KEY_LEFT, 2}, {12, KEY_RIGHT, 0}, {0, KEY_LEFT, 12}, {12, KEY_SPACE, 12},
    };
    for (const Case& c : cases) {
        bb_zump_ZUMP_MenuPos[NAME_CURSOR] = c.from;
        Press(c.key);
        Run(10);
        Release(c.key);
        Run(1);
        EXPECT_EQ(Cursor(), c.to) << c.from << " key " << c.key;
    }
}

TEST_F(NameEntryTest, AdvanceCarriesTheLetterOntoAnEmptyBoxOnly) {
    for (int i = 0; i < 13; ++i) Box(i) = 0;
    Box(0) = Code(u'C');
    Box(2) = Code(u'x');
    // The pad's first button; on the keyboard the keys of button 0 type here.
    TapPad(0);
    EXPECT_EQ(Cursor(), 1);
    EXPECT_EQ(Box(1), Code(u'C'));
    TapPad(0);
    EXPECT_EQ(Cursor(), 2);
    EXPECT_EQ(Box(2), Code(u'x'));
}

TEST_F(NameEntryTest, DeleteClearsTheBoxAndStepsBack) {
    bb_zump_ZUMP_MenuPos[NAME_CURSOR] = 2;
    Tap(KEY_CONTROL);
    EXPECT_EQ(Box(2), 0);
    EXPECT_EQ(Cursor(), 1);
    bb_zump_ZUMP_MenuPos[NAME_CURSOR] = 0;
    TapPad(1);
    EXPECT_EQ(Box(0), 0);
    EXPECT_EQ(Cursor(), 0);
}

TEST_F(NameEntryTest, PointerOnABoxMovesTheCursor) {
    PointerDown(BoxX(9), Cy());
    Run(1);
    EXPECT_EQ(Cursor(), 9);
}

TEST_F(NameEntryTest, FinishingSendsTheNameAndSaves) {
    struct Case {
        const char* how;
        int key;  // 0: the pointer on the finish button; -1: the pad's button 3
    };
    const Case cases[] = {{"Enter", KEY_ENTER}, {"pad button 3", -1}, {"back", KEY_ESCAPE}, {"finish button", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bb_zump_ZUMP_OptCred = OVERLAY_NAME;
        bb_zump_ZUMP_ForceSend = 0;
        bb_zump_ZUMP_MenuPos[NAME_CURSOR] = 4;
        host.state.clear();
        Box(0) = Code(u'Z');
        Run(1);
        host.padPlugged = true;
        if (c.key > 0)
            Press(c.key);
        else if (c.key < 0)
            host.pad[3] = true;
        else
            PointerDown(48, 38);
        Run(1);
        EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NONE);
        EXPECT_EQ(bb_zump_ZUMP_ForceSend, 1);
        EXPECT_EQ(Cursor(), 4) << "finishing does not advance";
        EXPECT_EQ(bb_zump_kdis[KDIS_MENU], 1);
        EXPECT_EQ(bb_zump_MyName().substr(0, 4), u"Zame");
        ASSERT_FALSE(host.state.empty());
        // The first name code follows the 201 settings and check A.
        String saved = host.state;
        size_t field = 0;
        for (int bars = 0; bars < 203; ++bars) field = saved.find(u'|', field) + 1;
        EXPECT_EQ(saved.substr(field, 3), u"58|");
        if (c.key > 0)
            Release(c.key);
        else if (c.key < 0)
            host.pad[3] = false;
        else
            MouseUp();
        Run(1);
    }
}

TEST_F(NameEntryTest, APressHeldFromOpeningDoesNotFinish) {
    struct Case {
        const char* how;
        int key;
    };
    for (const Case& c : {Case{"Enter", KEY_ENTER}, Case{"finish button", 0}}) {
        SCOPED_TRACE(c.how);
        bb_zump_ZUMP_OptCred = OVERLAY_NAME;
        if (c.key)
            Press(c.key);
        else
            PointerDown(48, 38);
        bb_zump_LockKeys();  // the menu opened the screen on this press
        Run(5);
        EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NAME);
        if (c.key)
            Release(c.key);
        else
            MouseUp();
        Run(1);
    }
}

TEST_F(NameEntryTest, ShowsTheNameInItsBoxesAndTheArrowsOnTheCursor) {
    bb_zump_ZUMP_MenuPos[NAME_CURSOR] = 2;
    Run(1);
    std::u16string boxes;
    for (int i = 0; i < 13; ++i) {
        float y = i == 2 ? Cy() - 8 : Cy();
        for (int n = 0; n < bb_zump_Sprtup; ++n) {
            const float* r = Record(n);
            if (r[9] == 1 && r[10] == 99 && r[11] == BoxX(i) + 8 && r[12] == y - 8) boxes += (char16_t)(r[13] + 32);
        }
    }
    EXPECT_EQ(boxes, u"Name         ");

    // Arrows turned a quarter, above and below the cursor box.
    int arrows = 0;
    for (int n = 0; n < bb_zump_Sprtup; ++n) {
        const float* r = Record(n);
        if (r[9] == 1 && r[10] == 99 && r[6] == 90 && (r[13] == '>' - 32 || r[13] == '<' - 32)) ++arrows;
    }
    EXPECT_EQ(arrows, 2);
}

TEST_F(NameEntryTest, FinishIconAlternatesAndTheInputMethodIsKept) {
    bb_zump_KeyPadMouse = 2;
    std::vector<float> icons;
    for (int clock : {700, 1700}) {
        host.clock = clock;
        Run(1);
        for (int n = 0; n < bb_zump_Sprtup; ++n) {
            const float* r = Record(n);
            if (r[9] == 1 && r[10] == 99 && r[13] >= 96) icons.push_back(r[13]);
        }
        EXPECT_EQ(bb_zump_KeyPadMouse, 2);
    }
    EXPECT_EQ(icons, std::vector<float>({99, 115})) << "pad style, then keyboard style";
}

TEST_F(NameEntryTest, ACursorLeftOutOfRangeStartsAtTheFirstBox) {
    bb_zump_ZUMP_MenuPos[OPT_TARGET] = 128;  // the options screen's scroll target shares the cursor's slot
    Press(KEY_UP);
    Run(1);
    EXPECT_EQ(Cursor(), 0);
    EXPECT_EQ(Box(0), Code(u'O'));
}

// Typing on the keyboard, as the host reports it: a key's down event, then
// the character it typed, if any; the key is let go after the update.
class TypingTest : public NameEntryTest {
protected:
    void SetUp() override {
        NameEntryTest::SetUp();
        // Opened from the main menu, with the name shown as a fresh profile has it.
        bb_zump_OpenNameEntry();
        Run(1);
    }

    // The key that types a character on a US keyboard, where it is one the
    // controls know; 0 for the others.
    static int KeyOf(char16_t c) {
        if (c >= u'a' && c <= u'z') return c - u'a' + KEY_A;
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') return c;
        return c == u'`' ? KEY_TILDE : 0;
    }
    void Down(int key, int ch) {
        if (key) Press(key);
        if (ch) input->p_KeyEvent(c_BBGameEvent::KeyChar, ch);
    }
    void Up(int key) {
        if (key) Release(key);
    }
    // Each character in an update of its own, or all of them in one.
    void Type(const std::u16string& text, bool oneUpdate = false) {
        for (char16_t c : text) {
            Down(KeyOf(c), c);
            if (!oneUpdate) {
                Run(1);
                EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NAME) << "typing " << (char)c;
                Up(KeyOf(c));
            }
        }
        Run(1);
        for (char16_t c : text) Up(KeyOf(c));
        Run(1);
    }
    // An editing key: Backspace (8), Delete (127), Enter (13), Escape (27).
    void Edit(int key, int ch) {
        Down(key, ch);
        Run(1);
        Up(key);
        Run(1);
    }
    static std::u16string Name() {
        std::u16string name;
        for (int i = 0; i < 13; ++i) name += (char16_t)(bb_zump_ZUMP_Username[i] + 32);
        return name;
    }
};

TEST_F(TypingTest, TypedNameReplacesTheShownOneAndEnterKeepsItAsTyped) {
    struct Case {
        const char16_t* typed;
        bool oneUpdate;
        const char16_t* name;
        int cursor;
    };
    const Case cases[] = {
        {u"Alice", false, u"Alice        ", 5},
        {u"Bo", false, u"Bo           ", 2},  // nothing left of "Name"
        // Every letter that is a control elsewhere, and Space, in one update.
        {u"wasd jklio", true, u"wasd jklio   ", 10},
        {u"Zx Cv-Bn`!", false, u"Zx Cv-Bn`!   ", 10},
        {u"uZ9~{|}", true, u"uZ9~{|}      ", 7},
        // The thirteenth box takes whatever comes after it.
        {u"Thirteen Boxes", true, u"Thirteen Boxs", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        bb_zump_Load();
        bb_zump_OpenNameEntry();
        Run(1);
        Type(c.typed, c.oneUpdate);
        EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NAME);
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(Cursor(), c.cursor);
        Edit(KEY_ENTER, 13);
        EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NONE);
        EXPECT_EQ(bb_zump_MyName(), c.name) << "saved as typed, no letter repeated";
        EXPECT_EQ(bb_zump_ZUMP_ForceSend, 1);
    }
}

TEST_F(TypingTest, BackspaceDeletesBackAndDeleteAsTheDeleteButton) {
    // Backspace first: the whole shown name goes.
    Edit(KEY_BACKSPACE, 8);
    EXPECT_EQ(Name(), u"             ");
    Type(u"Alicx");
    Edit(KEY_BACKSPACE, 8);
    EXPECT_EQ(Name(), u"Alic         ");
    EXPECT_EQ(Cursor(), 4);
    Type(u"e");
    EXPECT_EQ(Name(), u"Alice        ");

    // On a letter Backspace clears that letter; held, it repeats.
    Tap(KEY_LEFT);
    Tap(KEY_LEFT);
    EXPECT_EQ(Cursor(), 3);
    Edit(KEY_BACKSPACE, 8);
    EXPECT_EQ(Name(), u"Ali e        ");
    EXPECT_EQ(Cursor(), 3);
    Down(KEY_BACKSPACE, 8);
    Down(0, 8);
    Run(1);
    Up(KEY_BACKSPACE);
    EXPECT_EQ(Name(), u"A   e        ");
    EXPECT_EQ(Cursor(), 1);

    // Delete clears the box under the cursor and steps back, as Ctrl does.
    Edit(KEY_DELETE, 127);
    EXPECT_EQ(Name(), u"A   e        ");
    EXPECT_EQ(Cursor(), 0);
    Edit(KEY_DELETE, 127);
    EXPECT_EQ(Name(), u"    e        ");
    EXPECT_EQ(Cursor(), 0);
    Tap(KEY_RIGHT);
    Tap(KEY_RIGHT);
    Tap(KEY_RIGHT);
    Tap(KEY_RIGHT);
    Tap(KEY_CONTROL);
    EXPECT_EQ(Name(), u"             ");
    EXPECT_EQ(Cursor(), 3);
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NAME) << "neither Backspace nor Delete finishes here";
}

TEST_F(TypingTest, AfterAnyOtherEditTypingEditsInPlace) {
    Tap(KEY_RIGHT);
    Type(u"o");
    EXPECT_EQ(Name(), u"Nome         ");
    EXPECT_EQ(Cursor(), 2);
    // Cycling stays as it was, also after typing; the pad's advance still
    // carries the letter onto an empty box.
    Tap(KEY_RIGHT);
    Tap(KEY_RIGHT);
    Tap(KEY_UP);
    EXPECT_EQ(Name(), u"NomeA        ");
    TapPad(0);
    EXPECT_EQ(Name(), u"NomeAA       ");
    Edit(KEY_ESCAPE, 27);
    EXPECT_EQ(bb_zump_ZUMP_OptCred, OVERLAY_NONE) << "Escape finishes";
    EXPECT_EQ(bb_zump_MyName(), u"NomeAA       ");
}

TEST_F(TypingTest, SaysTheNameCanBeTyped) {
    Run(1);
    EXPECT_EQ(TextAt(Cy() + 110, 0.5f), u"Typeit,orusethearrows");
}

TEST_F(TypingTest, KeysThatTypeAreNoControlsWhileTheScreenIsOpen) {
    struct Case {
        int key;
        int offset;  // the control the key is elsewhere
        bool kept;   // still that control on the name screen
    };
    const Case cases[] = {
        {KEY_W, CTL_UP, false},          {KEY_A, CTL_LEFT, false},         {KEY_S, CTL_DOWN, false},
        {KEY_D, CTL_RIGHT, false},       {KEY_NUM8, CTL_UP, false},        {KEY_NUM5, CTL_DOWN, false},
        {KEY_SPACE, CTL_BUTTON0, false}, {KEY_J, CTL_BUTTON0, false},      {KEY_Z, CTL_BUTTON0, false},
        {KEY_X, CTL_BUTTON1, false},     {KEY_K, CTL_BUTTON1, false},      {KEY_C, CTL_BUTTON2, false},
        {KEY_I, CTL_BUTTON3, false},     {KEY_V, CTL_BUTTON3, false},      {KEY_U, CTL_BUTTON4, false},
        {KEY_N, CTL_BUTTON5, false},     {KEY_TILDE, CTL_BACK, false},     {KEY_BACKSPACE, CTL_BACK, false},
        {KEY_DELETE, CTL_BACK, false},   {KEY_UP, CTL_UP, true},           {KEY_RIGHT, CTL_RIGHT, true},
        {KEY_ENTER, CTL_BUTTON0, true},  {KEY_CONTROL, CTL_BUTTON1, true}, {KEY_SHIFT, CTL_BUTTON2, true},
        {KEY_ESCAPE, CTL_BACK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Press(c.key);
        for (int overlay : {OVERLAY_NAME, OVERLAY_OPTIONS, OVERLAY_NONE}) {
            bb_zump_ZUMP_OptCred = overlay;
            input->p_BeginUpdate();
            bb_zump_DoControls();
            input->p_EndUpdate();
            const bool control = bb_zump_PlayKey(c.offset, CTL_KEYBOARD_ONLY) != 0;
            EXPECT_EQ(control, overlay != OVERLAY_NAME || c.kept) << "overlay " << overlay;
        }
        Release(c.key);
    }
}

}  // namespace
