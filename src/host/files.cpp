// File reading, the state file and the local date.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/bbgame.h"
#include "host/files.h"
#include "platform/platform.h"

// The state file lives in the working directory (or where a link there
// leads). It is never written in place: the new text goes to a fresh
// temporary file beside it, which replaces it only once it is complete on
// disk, so a crash or a full disk mid-save keeps the previous profile.
//
// The temporary file is the state file's name with this after it, in the
// same folder, so that putting it in place is one rename.
static const char kTempSuffix[] = ".tmp";
static const char kDamagedCopyPrefix[] = "./.tarvikstate.damaged-";

static String loadText(FILE* file) {
    std::string bytes;
    plat_ReadAll(file, bytes);
    std::fclose(file);
    return bb_host_DecodeText((const unsigned char*)bytes.data(), (int)bytes.size());
}

String bb_host_DecodeText(const unsigned char* bytes, int length) {
    if (length <= 0) return String();
    bool bigEndian = length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    bool littleEndian = length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    if (bigEndian || littleEndian) {
        String out;
        out.reserve((length - 2) / 2);
        for (int i = 2; i + 1 < length; i += 2) {
            unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
            unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
            out.push_back((char16_t)(hi << 8 | lo));
        }
        return out;
    }
    int start = length > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return bbStringFromUtf8((const char*)bytes + start, length - start);
}

FILE* BBGame::OpenFile(const String& path, const String& mode) {
    String real = PathToFilePath(path);
    if (real.empty()) return nullptr;
    return plat_OpenFile(bbStringToUtf8(real), bbStringToUtf8(mode).c_str());
}

void BBGame::SayOncePerFile(const String& file, const String& line) {
    std::lock_guard<std::mutex> hold(_badDataFilesLock);
    for (const String& said : _badDataFiles)
        if (said == file) return;
    _badDataFiles.push_back(file);
    bbPrintError(line);
}

FILE* BBGame::OpenDataFile(const String& path, const char16_t* kind) {
    FILE* file = OpenFile(path, u"rb");
    if (file) return file;
    String real = PathToFilePath(path);
    String why = real.empty() ? String(u"no such place") : bbStringFromUtf8(plat_FileErrorText());
    SayOncePerFile(real.empty() ? path : real, u"Cannot open the " + String(kind) + u" " + real + u": " + why);
    return nullptr;
}

void BBGame::DataFileBroken(const String& path, const char16_t* kind, const String& why) {
    String real = PathToFilePath(path);
    SayOncePerFile(real, u"Cannot decode the " + String(kind) + u" " + real + u": " + why);
}

String BBGame::LoadString(const String& path) {
    FILE* file = OpenFile(path, u"rb");
    return file ? loadText(file) : String();
}

unsigned char* BBGame::LoadData(const String& path, int* length) {
    *length = 0;
    FILE* file = OpenFile(path, u"rb");
    if (!file) return nullptr;
    std::string bytes;
    bool read = plat_ReadAll(file, bytes);
    std::fclose(file);
    if (!read) return nullptr;
    // One byte more than needed so an empty file still gives a block.
    unsigned char* data = (unsigned char*)std::malloc(bytes.size() + 1);
    if (!data) return nullptr;
    std::memcpy(data, bytes.data(), bytes.size());
    *length = (int)bytes.size();
    return data;
}

void BBGame::TellPlayer(const String& line) {
    bbPrintError(line);
    _notices.push_back(line);
}

bool BBGame::TakeNotice(String& line) {
    if (_notices.empty()) return false;
    line = _notices.front();
    _notices.erase(_notices.begin());
    return true;
}

namespace {

String CannotSave(const std::string& path) {
    return u"Cannot save the profile to " + bbStringFromUtf8(path) + u": " + bbStringFromUtf8(plat_FileErrorText());
}

// Right after plat_RealFile found the profile to be a link leading nowhere.
String LinkLeadsNowhere(const std::string& target) {
    return u"The profile " + String(kStatePath) + u" is a link to " + bbStringFromUtf8(target) +
           u" that leads nowhere (" + bbStringFromUtf8(plat_FileErrorText()) + u"); nothing is saved through it";
}

}  // namespace

// Says why a save failed, once until a save succeeds again, and gives the
// result for SaveState.
int BBGame::SaveFailed(const String& line, int result) {
    if (!_saveFailureSaid) {
        TellPlayer(line);
        _saveFailureSaid = true;
    }
    return result;
}

// Writes the bytes of a state file that did not load whole under a new name
// beside it, "./.tarvikstate.damaged-<yyyymmdd-hhmmss>" with "-2", "-3" ...
// after it when that is taken; an earlier copy is never overwritten.
bool BBGame::KeepDamagedState() {
    int now[6];
    plat_LocalTime(now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now[0], now[1], now[2], now[3], now[4], now[5]);
    std::string name = kDamagedCopyPrefix + std::string(stamp);
    const String damaged = u"The profile " + String(kStatePath) + u" did not load whole (" + _stateDamage + u")";
    for (int n = 2; n <= 100; ++n) {
        int result = plat_WriteNewFile(name, _stateBytes);
        if (result == 0) {
            TellPlayer(damaged + u"; its old text is kept in " + bbStringFromUtf8(name));
            _stateDamaged = false;
            std::string().swap(_stateBytes);
            return true;
        }
        if (result != -1 || !plat_FileErrorIsTaken()) break;
        name = kDamagedCopyPrefix + std::string(stamp) + "-" + std::to_string(n);
    }
    // Until a copy is made the profile is not saved over.
    SaveFailed(damaged + u"; no copy of it can be kept in " + bbStringFromUtf8(name) + u" (" +
                   bbStringFromUtf8(plat_FileErrorText()) + u"), so it is not saved over",
               -1);
    return false;
}

void BBGame::KeepStateCopy(const String& why) {
    if (_stateBytes.empty()) return;
    _stateDamaged = true;
    _stateDamage = why;
    KeepDamagedState();
}

int BBGame::SaveState(const String& state) {
    // A profile that is there but could not be read is never replaced.
    if (_stateLocked) return -1;
    if (_stateDamaged && !KeepDamagedState()) return -1;
    std::string().swap(_stateBytes);
    // A profile that is a link is saved where the link leads, so the link
    // (into a synced folder, say) stays and goes on being written.
    std::string path;
    if (!plat_RealFile(bbStringToUtf8(kStatePath), path)) return SaveFailed(LinkLeadsNowhere(path), -1);
    std::string temp = path + kTempSuffix;
    // A temporary file left by a save that was cut short goes first; a link
    // there is removed itself, never followed.
    if (!plat_RemoveFile(temp) && !plat_FileErrorIsMissing()) return SaveFailed(CannotSave(temp), -1);
    int result = plat_WriteNewFile(temp, bbStringToUtf8(state));
    if (result != 0) return SaveFailed(CannotSave(temp), result);
    if (!plat_RenameFile(temp, path)) {
        SaveFailed(CannotSave(path), -1);
        plat_RemoveFile(temp);
        return -1;
    }
    _saveFailureSaid = false;
    return 0;
}

String BBGame::LoadState() {
    _stateLocked = false;
    _stateDamaged = false;
    _stateBytes.clear();
    std::string real;
    if (!plat_RealFile(bbStringToUtf8(kStatePath), real)) {
        _stateLocked = true;
        TellPlayer(LinkLeadsNowhere(real));
        return String();
    }
    FILE* file = OpenFile(kStatePath, u"rb");
    bool read = file && plat_ReadAll(file, _stateBytes);
    if (file) std::fclose(file);
    if (!read) {
        _stateBytes.clear();
        // No profile yet, or a folder in its place that no save can replace.
        if (plat_FileErrorIsMissing() || plat_FileErrorIsFolder()) return String();
        _stateLocked = true;
        TellPlayer(u"Cannot read the profile " + String(kStatePath) + u": " + bbStringFromUtf8(plat_FileErrorText()) +
                   u"; playing on without saving it");
        return String();
    }
    return bb_host_DecodeText((const unsigned char*)_stateBytes.data(), (int)_stateBytes.size());
}

void BBGame::GetDate(Array<int>& date) {
    if (date.empty()) return;
    int now[6];
    plat_LocalTime(now);
    size_t n = date.size() < 7 ? date.size() : 7;
    for (size_t i = 0; i < n; ++i) date[i] = i < 6 ? now[i] : 0;
}
