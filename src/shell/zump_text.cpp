/*
 * Lays out bitmap text and queues each glyph through bb_zump_DrawImg, the glyph's frame being its
 * character code less 32. bb_zump_text_Init fills the advance table and leaves the font slot at 0,
 * so Text draws nothing until LoadFont names a slot. Text measures the string first to place it by
 * alignment. It then moves a pen along the rotated baseline, where "¬" plus a letter becomes a
 * button icon and a backslash-n pair a line break.
 */
#include "shell/zump_text.h"

#include <cmath>

#include "app/app.h"
#include "graphics/graphics.h"
#include "shell/zump_controls.h"
#include "shell/zump_screen.h"
#include "shell/zump_trig.h"

int bb_zump_ZUMP_Font;
int bb_zump_ZUMP_FontKern[112];

namespace {

const char16_t kEscape = 172;  // "¬" introduces a button icon

int Advance(int c) { return c >= 32 && c <= 141 ? bb_zump_ZUMP_FontKern[c - 32] : 0; }

// Frame of the button icon named by the letter after "¬", for the input
// method in use; pads blink a highlight frame for 200 ms every half second.
int EscapeFrame(int e) {
    static const char kLetters[] = "JKLIUOQEFWSAD";
    static const int kBlink[] = {109, 109, 109, 109, 110, 110, 0, 0, 0, 104, 104, 104, 104};
    for (int n = 0; kLetters[n]; ++n) {
        if (e != kLetters[n]) continue;
        if (bb_zump_KeyPadMouse == INPUT_PAD && kBlink[n] && bb_app_Millisecs() % 500 <= 199) return kBlink[n];
        // For 'K', the second letter, a keyboard gets frame 113, other input 97, and a pad 109
        // during the blink.
        return bb_zump_KeyPadMouse == INPUT_KEYBOARD ? 112 + n : 96 + n;
    }
    // A letter not in the list draws its own frame, or the frame 16 further on with a keyboard.
    return bb_zump_KeyPadMouse == INPUT_KEYBOARD ? e + 16 : e;
}

}  // namespace

void bb_zump_text_Init() {
    bb_zump_ZUMP_Font = 0;
    for (int c = 32; c < 144; ++c) {
        int a = 0;
        if (c == ' ') {
            a = 24;
        } else if (c == '!' || c == '\'' || c == ',' || c == '.' || c == ':' || c == ';' || c == '`' || c == 'l' ||
                   c == '|') {
            a = 9;
        } else if (c == 'i') {
            a = 11;
        } else if (c == '(' || c == ')' || c == '[' || c == ']') {
            a = 15;
        } else if (c == '"') {
            a = 17;
        } else if (c == 'j' || c == '{' || c == '}') {
            a = 18;
        } else if (c == '*') {
            a = 23;
        } else if (c >= 35 && c <= 126) {
            a = 22;
        }
        bb_zump_ZUMP_FontKern[c - 32] = a;
    }
}

void bb_zump_LoadFont(int slot, const String& name) {
    if (slot < 0 || slot >= ZUMP_IMAGE_SLOTS) return;
    bb_zump_ZUMP_Img[slot] = bb_graphics_LoadImage2(bb_zump_ImagePath(slot, name), 64, 64, 128, c_Image::CenterHandle);
    bb_zump_ZUMP_ImgD[slot] = 128;
    // Text only queues glyphs while this slot lies in 1..99.
    bb_zump_ZUMP_Font = slot;
}

int bb_zump_Text(float x, float y, const String& text, float alignX, float alignY, float wavePhase, float waveAmp) {
    if (bb_zump_ZUMP_Font == 0) return 0;
    const float sx = bb_zump_ZUMP_DrawStyle[STYLE_SCALE_X], sy = bb_zump_ZUMP_DrawStyle[STYLE_SCALE_Y];
    const float r = (float)(int)bb_zump_ZUMP_DrawStyle[STYLE_ROTATION];
    const int n = (int)text.size() + 1;
    // The text is laid out with one space in front of it.
    auto at = [&text](int i) -> int { return i == 0 ? ' ' : (i <= (int)text.size() ? text[i - 1] : 0); };

    // Measured width: every character but the last, truncated after each one.
    int l = 0;
    // For "ab" at sx 1, the leading space adds 24 and 'a' adds 22, so l is 46; a backslash-n pair
    // is measured as two ordinary characters and an icon as 30.
    for (int i = 0; i < n - 1; ++i) {
        int c = at(i), a;
        if (c == kEscape) {
            a = 30;
            ++i;
        } else {
            a = Advance(c);
        }
        l = (int)((float)l + (float)a * sx);
    }

    // alignY 0, 1 and 2 give C of -0.5, 0 and 0.5; at rotation 0, D = x - l*alignX/2 and F = y -
    // C*44*sy, so alignY 0 puts the text 22*sy below y.
    const float C = (alignY - 1) * 0.5f;
    const float D = x + bb_zump_SinDeg(-90 - r) * (float)l * alignX * 0.5f + C * 44 * sx * bb_zump_SinDeg(-r);
    const float F = y - bb_zump_CosDeg(-90 - r) * (float)l * alignX * 0.5f - C * 44 * sy * bb_zump_CosDeg(-r);

    float px = D, py = F;
    int lines = 0;
    const float left = -128, right = (float)(bb_zump_jscrw + 128);
    const float top = -128, bottom = (float)(bb_zump_jscrh + 128);
    for (int i = 0; i < n;) {
        int c = at(i);
        // k is the advance less 28, so the pen's x step (k + 28)*sx is the advance itself: 'a'
        // steps 22*sx.
        int k = c >= 32 && c <= 141 ? bb_zump_ZUMP_FontKern[c - 32] - 28 : 0;
        int frame = c - 32;
        if (c == kEscape) {
            ++i;
            k = 28;
            frame = EscapeFrame(at(i));
        }
        if (at(i) == '\\' && at(i + 1) == 'n') {
            ++lines;
            i += 2;
            px = D + bb_zump_SinDeg(180 - r) * (float)(k + 28) * sy * (float)lines +
                 (float)(k + 44) * sx * bb_zump_SinDeg(90 - r);
            py = F - bb_zump_CosDeg(180 - r) * (float)(k + 44) * sy * (float)lines;
            continue;
        }
        ++i;
        if (frame >= 1 && frame <= 127 && px > left && px < right && py > top && py < bottom) {
            float gy = waveAmp > 0 ? py + waveAmp * bb_zump_SinDeg(px * 0.5f + wavePhase) : py;
            if (bb_zump_ZUMP_Font >= 1 && bb_zump_ZUMP_Font <= 99) bb_zump_DrawImg(bb_zump_ZUMP_Font, px, gy, frame);
        }
        if (c != 0) {
            px += (float)(k + 28) * sx * bb_zump_SinDeg(90 - r);
            py -= (float)(k + 21) * sx * bb_zump_CosDeg(90 - r);
        }
    }
    // "ab" at x 0 with alignX 0 returns about 68: 24 for the leading space plus 22 for each
    // letter.
    return (int)px;
}

String bb_zump_PlainText(String text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 32 || text[i] == kEscape) text[i] = u'?';
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') text[i] = u'/';
    }
    return text;
}

String bb_zump_Left(const String& s, int n) {
    int len = (int)s.size();
    if (n >= len) return s;
    // A negative n keeps all but the last -n units, so Left("abcde", -2) is "abc"; an n of 0, or
    // of -len or less, gives "".
    if (n < 0) n = len + n;
    return n <= 0 ? String() : s.substr(0, (size_t)n);
}

String bb_zump_Right(const String& s, int n) {
    int len = (int)s.size();
    if (n >= len) return s;
    if (n < 0) n = len + n;
    return n <= 0 ? String() : s.substr((size_t)(len - n));
}

String bb_zump_rstr(const String& s, int n, const String& pad) {
    String field;
    for (int i = 0; i < 24; ++i) field += pad;
    // rstr("7", 3, "0") is "007" and rstr("12345", 3, "0") is "345"; the 24 copies of pad limit
    // how far s can be padded.
    return bb_zump_Right(field + s, n);
}
