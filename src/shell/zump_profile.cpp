#include "shell/zump_profile.h"

#include <cstring>

#include "app/app.h"
#include "shell/zump_flow.h"
#include "shell/zump_random.h"
#include "shell/zump_screen.h"

int bb_zump_ZUMP_Set[SET_SLOTS];
int bb_zump_ZUMP_Username[16];
int bb_zump_ZUMP_UserIDA;
int bb_zump_ZUMP_UserIDB;
int bb_zump_ZUMP_GameVersion;

namespace {

const char16_t kTag[] = u"ZUMP_v2.0";
const int kSavedSettings = SET_SAVED;
const int kScores = 10000;
const int kGroup = 32;
// Scores from here on (the last 16) have no group check.
const int kCheckedScores = kScores / kGroup * kGroup;

// The checks are sums kept as remainders with the dividend's sign. Stored values
// may be anything a hand-edited file holds, so the sums are formed in 64 bits
// where no int can overflow them.
int CheckMod(long long sum, int modulus) { return (int)(sum % modulus); }

int SettingsModulus() { return bb_zump_ZUMP_GameNum + 1000; }
int ScoreModulus() { return 23 * bb_zump_ZUMP_GameNum + 1237; }

int ScoreStep(int index, int value, int check) {
    return CheckMod((long long)index + 1 + value + bb_zump_ZUMP_GameNum + check, ScoreModulus());
}

// Hands out the fields of a profile text in order, never reading past its end.
class FieldReader {
public:
    explicit FieldReader(const String& text) : _text(text) {
        // Only whether a position exists matters, and nothing past the last
        // field of a full profile is ever read, so the count can stop there.
        _count = 1;
        for (char16_t unit : text) {
            if (unit == u'|' && ++_count == ZUMP_PROFILE_FIELDS) break;
        }
    }

    // Whether the text has a field at this position.
    bool Has(int position) const { return position < _count; }
    int Next() const { return _next; }

    bool NextIsTag() {
        size_t end = FieldEnd();
        bool same = _text.compare(_pos, end - _pos, kTag) == 0;
        Skip(end);
        return same;
    }

    // The next field as an integer: sign and digits of its first 63 units.
    int NextInt() {
        size_t end = FieldEnd();
        size_t length = end - _pos < 63 ? end - _pos : 63;
        int value = bbStringToInt(_text.substr(_pos, length));
        Skip(end);
        return value;
    }

private:
    size_t FieldEnd() const {
        size_t end = _text.find(u'|', _pos);
        return end == String::npos ? _text.size() : end;
    }
    void Skip(size_t end) {
        _pos = end < _text.size() ? end + 1 : _text.size();
        ++_next;
    }

    const String& _text;
    size_t _pos = 0;
    int _next = 0;
    int _count = 0;
};

// How a profile text can fail to load whole, as said to the player.
const char16_t kNotAProfile[] = u"it is not a profile this game can read";
const char16_t kOtherGame[] = u"it belongs to another game";
const char16_t kCheckFailed[] = u"a check value does not match";
const char16_t kCutShort[] = u"it is cut short";

void PutField(String& out, int value) {
    out += bbStringFromInt(value);
    out += u'|';
}

}  // namespace

void bb_zump_ProfileInit() {
    std::memset(bb_zump_ZUMP_Set, 0, sizeof bb_zump_ZUMP_Set);
    std::memset(bb_zump_ZUMP_Username, 0, sizeof bb_zump_ZUMP_Username);
    bb_zump_ZUMP_UserIDA = 0;
    bb_zump_ZUMP_UserIDB = 0;
    bb_zump_ZUMP_GameVersion = 1;
}

void bb_zump_SetDefaults() {
    bb_zump_ZUMP_Set[SET_MUSIC_VOLUME] = 7;
    bb_zump_ZUMP_Set[SET_EFFECTS_VOLUME] = 7;
    bb_zump_ZUMP_Set[SET_INVERT_STICK1] = 1;
    bb_zump_ZUMP_Set[SET_INVERT_STICK2] = 1;
    bb_zump_ZUMP_Set[SET_CLEARED] = 0;
    bb_zump_ZUMP_Set[SET_FRAME_RATE] = 0;
}

int bb_zump_SetSet(int slot, int value) {
    if (slot < 0 || slot >= SET_SETTABLE) return 0;
    if (value != -3717) bb_zump_ZUMP_Set[slot] = value;
    return bb_zump_ZUMP_Set[slot];
}

namespace {

// A fresh identifier from the date and the clock; the name stays as it is.
void NewIdentity() {
    bb_zump_SeedRnd(ZUMP_SEED_FROM_CLOCK);
    Array<int> date = bb_app_GetDate2();
    bb_zump_ZUMP_UserIDA = date[0] * 10000 + date[1] * 100 + date[2];
    // The draw is exact in single precision and so is the product in double,
    // so the floor sees the true value of r x 999.99f.
    int tail = (int)((double)bb_random_Rnd() * (double)999.99f);
    int time = date[3] * 10000000 + date[4] * 100000 + date[5] * 1000 + tail;
    // B may hold anything a stored profile gave it; the sum wraps rather than
    // overflowing.
    bb_zump_ZUMP_UserIDB = (int)((unsigned)bb_zump_ZUMP_UserIDB + (unsigned)time);
}

}  // namespace

void bb_zump_NewUser() {
    static const int kName[4] = {46, 65, 77, 69};
    for (int i = 0; i < 4; ++i) bb_zump_ZUMP_Username[i] = kName[i];
    NewIdentity();
}

String bb_zump_MyName() {
    String name;
    for (int i = 0; i < 13; ++i) name.push_back((char16_t)(bb_zump_ZUMP_Username[i] + 32));
    if (name == u"Name         ") return u"Enter Name   ";
    return name;
}

String bb_zump_MyUserID() {
    static const String kZeros = u"00000000000000000";
    String a = kZeros + bbStringFromInt(bb_zump_ZUMP_UserIDA);
    String b = kZeros + bbStringFromInt(bb_zump_ZUMP_UserIDB);
    return a.substr(a.size() - 8) + b.substr(b.size() - 9);
}

String bb_zump_ProfileText() {
    const int settingsModulus = SettingsModulus();
    bb_zump_ZUMP_Set[SET_GAME_NUMBER] = bb_zump_ZUMP_GameNum;

    String out;
    out.reserve(ZUMP_PROFILE_FIELDS * 3);
    out += kTag;
    out += u'|';

    int a = 0;
    for (int i = 0; i < kSavedSettings; ++i) {
        PutField(out, bb_zump_ZUMP_Set[i]);
        a = CheckMod((long long)a + bb_zump_ZUMP_Set[i], settingsModulus);
    }
    PutField(out, a);

    int b = 0;
    for (int i = 0; i < 16; ++i) {
        PutField(out, bb_zump_ZUMP_Username[i]);
        b = CheckMod((long long)b + bb_zump_ZUMP_Username[i], settingsModulus);
    }
    b = CheckMod((long long)b + bb_zump_ZUMP_UserIDA, settingsModulus);
    b = CheckMod((long long)b + bb_zump_ZUMP_UserIDB, settingsModulus);
    PutField(out, bb_zump_ZUMP_UserIDA);
    PutField(out, bb_zump_ZUMP_UserIDB);
    PutField(out, b);

    int c = 0;
    for (int m = 0; m < kScores; ++m) {
        PutField(out, bb_zump_ZUMP_Score[m]);
        c = ScoreStep(m, bb_zump_ZUMP_Score[m], c);
        if (m < kCheckedScores && m % kGroup == kGroup - 1) {
            PutField(out, c);
            c = 0;
        }
    }
    return out;
}

void bb_zump_Save() { bb_app_SaveState(bb_zump_ProfileText()); }

const char16_t* bb_zump_LoadProfileText(const String& text) {
    const int settingsModulus = SettingsModulus();

    bb_zump_SetDefaults();
    bb_zump_ZUMP_UserIDA = 0;
    bb_zump_NewUser();

    FieldReader fields(text);
    if (!fields.NextIsTag()) return text.empty() ? nullptr : kNotAProfile;
    // Every profile this game writes has all its fields, the empty one after
    // the final "|" included, and the format has no shorter version: fewer
    // fields, or a last one cut, mean the text was cut short. What was read
    // still stands, but the text did not load whole.
    const char16_t* const cut = fields.Has(ZUMP_PROFILE_FIELDS - 1) ? nullptr : kCutShort;

    // Settings and check A. The settings read are only kept once the game
    // number among them says the profile is this game's.
    int before[kSavedSettings];
    std::memcpy(before, bb_zump_ZUMP_Set, sizeof before);
    int a = 0;
    for (int slot = 0; slot < kSavedSettings && fields.Has(fields.Next()); ++slot) {
        bb_zump_ZUMP_Set[slot] = fields.NextInt();
        a = CheckMod((long long)a + bb_zump_ZUMP_Set[slot], settingsModulus);
    }
    // A bad check A resets only what the defaults cover; other settings stand.
    const char16_t* damage = cut;
    if (fields.Has(kSavedSettings + 1) && fields.NextInt() != a) {
        bb_zump_SetDefaults();
        if (!damage) damage = kCheckFailed;
    }
    // A profile with another game number, damaged or not, is ignored as a
    // whole: none of its settings stay behind.
    if (bb_zump_ZUMP_Set[SET_GAME_NUMBER] != bb_zump_ZUMP_GameNum) {
        std::memcpy(bb_zump_ZUMP_Set, before, sizeof before);
        bb_zump_SetDefaults();
        return cut ? cut : kOtherGame;
    }

    // Name and identity with check B.
    int b = 0;
    for (int i = 0; i < 16 && fields.Has(fields.Next()); ++i) {
        bb_zump_ZUMP_Username[i] = fields.NextInt();
        b = CheckMod((long long)b + bb_zump_ZUMP_Username[i], settingsModulus);
    }
    bool identityBroken = false;
    if (fields.Has(219)) {
        bb_zump_ZUMP_UserIDA = fields.NextInt();
        b = CheckMod((long long)b + bb_zump_ZUMP_UserIDA, settingsModulus);
        if (fields.Has(220)) {
            bb_zump_ZUMP_UserIDB = fields.NextInt();
            b = CheckMod((long long)b + bb_zump_ZUMP_UserIDB, settingsModulus);
            if (fields.Has(221) && fields.NextInt() != b) {
                // A damaged identity is replaced, but the name read above is
                // the player's own choice and stays ("Name" over its first
                // four letters would turn "Alexander" into "Nameander").
                bb_zump_ZUMP_UserIDA = 0;
                bb_zump_ZUMP_UserIDB = 0;
                NewIdentity();
                identityBroken = true;
                if (!damage) damage = kCheckFailed;
            }
        }
    }
    if (!identityBroken && bb_zump_ZUMP_UserIDA == 0) NewIdentity();

    if (bb_zump_ZUMP_Set[SET_CLEARED] > 0) bb_zump_ZUMP_Set[SET_CLEARED] = 0;
    bb_zump_ZUMP_Set[SET_SCREENSHOT] = 0;
    bb_zump_ZUMP_ScreenshotMode = 0;
    bb_zump_ZUMP_DebugMode = bb_zump_ZUMP_Set[SET_FRAME_RATE];

    // Scores in groups of 32, each followed by its check; a group whose check
    // fails is cleared. Scores not in the text keep their values but still
    // count towards their group's check.
    int c = 0;
    for (int m = 0; m < kScores; ++m) {
        if (fields.Has(fields.Next())) bb_zump_ZUMP_Score[m] = fields.NextInt();
        c = ScoreStep(m, bb_zump_ZUMP_Score[m], c);
        if (m < kCheckedScores && m % kGroup == kGroup - 1 && fields.Has(fields.Next())) {
            if (fields.NextInt() != c) {
                std::memset(&bb_zump_ZUMP_Score[m - 31], 0, kGroup * sizeof(int));
                if (!damage) damage = kCheckFailed;
            }
            c = 0;
        }
    }
    return damage;
}

void bb_zump_Load() {
    if (const char16_t* damage = bb_zump_LoadProfileText(bb_app_LoadState())) bb_app_KeepStateCopy(damage);
}
