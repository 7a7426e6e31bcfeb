// Resource paths, the text reading rule, file loading, the state file and the date.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/bbgame.h"
#include "host/files.h"
#include "host/glfwgame.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// A host whose resource folder is a scratch folder, working in that folder.
class FilesHost : public BBGame {
public:
    // The scratch folder stands as the executable folder, and its internal subfolder as the
    // internal one, through bb_host_ResourceFilePath.
    explicit FilesHost(const fs::path& root) : root(bbStringFromUtf8(root.string())) {}
    String PathToFilePath(const String& path) override {
        return bb_host_ResourceFilePath(path, root, root + u"/internal");
    }
    String root;
};

class Files : public ::testing::Test {
protected:
    // mkdtemp makes a fresh, uniquely named folder and the test works inside it, so relative names
    // such as ./.tarvikstate land there.
    void SetUp() override {
        oldCwd = fs::current_path();
        char pattern[] = "/tmp/bramblewick-files-XXXXXX";
        dir = mkdtemp(pattern);
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(oldCwd);
        // Write permission is restored before removal because one test makes the folder read-only.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    // Everything in the folder except the named entries.
    std::vector<std::string> others(std::initializer_list<std::string> known) {
        // Any name not listed is collected; tests use this to spot a temporary file left behind.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) found.push_back(name);
        }
        return found;
    }
    fs::path oldCwd, dir;
};

}  // namespace

TEST(Paths, FixDataPathKeepsUrlsAndExplicitPaths) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"gfx/ball.png", u"tarvik://data/gfx/ball.png"},
        {u"pexa_font.png", u"tarvik://data/pexa_font.png"},
        {u"./x.png", u"./x.png"},
        {u"/x.png", u"/x.png"},
        {u"tarvik://internal/x.png", u"tarvik://internal/x.png"},
        {u"http://host/a", u"http://host/a"},
        // The first "/" comes before ":/", so this is no URL.
        {u"a/b:/c", u"tarvik://data/a/b:/c"},
        {u"", u"tarvik://data/"},
    };
    for (const Case& c : cases) EXPECT_EQ(bb_data_FixDataPath(c.in), c.out) << bbStringToUtf8(c.in);
}

// data and external map under the executable folder, and internal lands in the folder the third
// argument names. cache and malformed forms map to the empty string. The scheme is case-sensitive,
// so upper case passes through unchanged, like plain paths.
TEST(Paths, ResourceUrlsMapBelowTheExecutableFolder) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"tarvik://data/sfx/hit.wav", u"C:/Games/Run/data/sfx/hit.wav"},
        {u"tarvik://internal/save.dat", u"C:/Games/Run/internal/save.dat"},
        {u"tarvik://external/shot.png", u"C:/Games/Run/external/shot.png"},
        {u"tarvik://cache/x", u""},
        {u"tarvik:data/x", u""},
        {u"TARVIK://data/x", u"TARVIK://data/x"},
        {u"./.tarvikstate", u"./.tarvikstate"},
        {u"notes.txt", u"notes.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bb_host_ResourceFilePath(c.in, u"C:/Games/Run", u"C:/Games/Run/internal"), c.out)
            << bbStringToUtf8(c.in);
}

TEST(Paths, DesktopHostResolvesAgainstTheExecutableFolder) {
    BBGlfwGame host;
    // The test binary finds itself through data/.., which shows that the desktop host's data
    // folder sits beside the executable and that the result is an absolute path.
    std::string self = bbStringToUtf8(host.PathToFilePath(u"tarvik://data/../files_state_test"));
    EXPECT_EQ(self.front(), '/');
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
    // Cutting the known suffix off the resolved path leaves the executable folder.
    std::string exeDir = self.substr(0, self.size() - std::string("/data/../files_state_test").size());
    EXPECT_EQ(host.PathToFilePath(u"tarvik://internal/save.dat"), bbStringFromUtf8(exeDir + "/internal/save.dat"));
    EXPECT_EQ(host.PathToFilePath(u"tarvik://external/a.png"), bbStringFromUtf8(exeDir + "/external/a.png"));
    EXPECT_EQ(host.PathToFilePath(u"tarvik://cache/x"), u"");
    // A name that maps to the empty string opens nothing.
    EXPECT_EQ(host.OpenFile(u"tarvik://cache/x", u"rb"), nullptr);
}

// A UTF-16 mark picks the byte order, and a trailing odd byte is dropped. A UTF-8 mark is skipped,
// then sequences of up to three bytes are decoded with no overlong check: C0 81 gives (0 << 6) | 1
// = 1. Bytes that form no such sequence come out one code unit per byte, equal to the byte.
TEST(TextRule, DecodesByteOrderMarksUtf8AndEightBitText) {
    struct Case {
        const char* name;
        std::string bytes;
        String text;
    } cases[] = {
        {"empty", "", u""},
        {"utf-16 big-endian, odd byte ignored", std::string("\xFE\xFF\x00\x41\x20\xAC\x7F", 7), u"A\u20AC"},
        {"utf-16 little-endian", std::string("\xFF\xFE\x41\x00\xAC\x20", 6), u"A\u20AC"},
        {"utf-16 mark alone", "\xFF\xFE", u""},
        {"utf-8 mark alone", "\xEF\xBB\xBF", u""},
        {"utf-8 after its mark", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"plain utf-8", "a\xC3\xA9z", u"a\u00E9z"},
        {"overlong form decoded arithmetically", "\xC0\x81", u"\u0001"},
        {"latin-1 letter before a non-continuation byte", "caf\xE9!", u"caf\u00E9!"},
        {"stray continuation byte", "a\x80", u"a\u0080"},
        {"four-byte lead", "\xF0\x9F\x98\x80", u"\u00F0\u009F\u0098\u0080"},
        {"sequence cut off by the end", "ab\xE2\x82", u"ab\u00E2\u0082"},
        {"mark skipped before the fall-back", "\xEF\xBB\xBF\xE9", u"\u00E9"},
        {"two bytes that only look like a mark", "\xEF\xBB", u"\u00EF\u00BB"},
    };
    for (const Case& c : cases) {
        // The length is passed explicitly because several inputs contain zero bytes.
        String got = bb_host_DecodeText((const unsigned char*)c.bytes.data(), (int)c.bytes.size());
        EXPECT_EQ(got, c.text) << c.name;
    }
}

TEST_F(Files, LoadsTextAndBytesThroughResourcePaths) {
    FilesHost host(dir);
    fs::create_directories(dir / "data");
    // FF FE selects little-endian UTF-16, so 48 00 69 00 reads as "Hi".
    WriteBytes(dir / "data" / "utf16.txt", std::string("\xFF\xFE\x48\x00\x69\x00", 6));
    std::string blob(10000, '\0');
    // Byte i is i * 7 truncated to a char, so the 10000 bytes cycle and include zeros; the
    // returned length, not a terminator, must bound the data.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = (char)(i * 7);
    WriteBytes(dir / "data" / "blob.bin", blob);
    WriteBytes(dir / "data" / "empty.bin", "");

    EXPECT_EQ(host.LoadString(u"tarvik://data/utf16.txt"), u"Hi");
    EXPECT_EQ(host.LoadString(u"tarvik://data/missing.txt"), u"");
    EXPECT_EQ(host.LoadString(u"tarvik://cache/utf16.txt"), u"");

    int length = -1;
    unsigned char* data = host.LoadData(u"tarvik://data/blob.bin", &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string((const char*)data, length), blob);
    // The buffer is released with std::free, the allocator LoadData's result is expected to come
    // from.
    std::free(data);

    // An empty file still yields a non-null buffer, with length 0.
    data = host.LoadData(u"tarvik://data/empty.bin", &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 0);
    std::free(data);

    // A missing file gives nullptr and length 0.
    EXPECT_EQ(host.LoadData(u"tarvik://data/missing.bin", &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(host.OpenFile(u"tarvik://cache/blob.bin", u"rb"), nullptr);
}

TEST_F(Files, NonAsciiFileNamesOpen) {
    FilesHost host(dir);
    // The name is written as UTF-8 bytes; the UTF-16 name must convert to the same bytes to open
    // it, relative to the working folder.
    WriteBytes(dir / "\xC3\xA9t\xC3\xA9.txt", "summer");
    EXPECT_EQ(host.LoadString(u"\u00E9t\u00E9.txt"), u"summer");
}

TEST_F(Files, StateIsStoredUnitByUnitAsUtf8) {
    FilesHost host(dir);
    EXPECT_EQ(host.LoadState(), u"") << "no file yet";

    // Each UTF-16 unit is written as its own UTF-8 sequence: é becomes C3 A9 and € becomes E2 82
    // AC.
    ASSERT_EQ(host.SaveState(u"\u00E9\u20AC"), 0);
    EXPECT_EQ(ReadBytes(dir / ".tarvikstate"), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(host.LoadState(), u"\u00E9\u20AC");

    String withSurrogates = u"ZUMP_v2.0|";
    withSurrogates.push_back((char16_t)0xD83D);
    withSurrogates.push_back((char16_t)0xDE00);
    ASSERT_EQ(host.SaveState(withSurrogates), 0);
    // The ten ASCII units take 10 bytes and each lone surrogate takes 3, making 16. Joining the
    // pair into one character would take 4 bytes instead of 6.
    EXPECT_EQ(ReadBytes(dir / ".tarvikstate").size(), 10u + 6u);
    EXPECT_EQ(host.LoadState(), withSurrogates);

    // Saving empty text leaves a zero-length file rather than removing it, and no temporary file
    // remains.
    ASSERT_EQ(host.SaveState(u""), 0);
    EXPECT_TRUE(fs::exists(dir / ".tarvikstate"));
    EXPECT_EQ(fs::file_size(dir / ".tarvikstate"), 0u);
    EXPECT_EQ(others({".tarvikstate"}), std::vector<std::string>()) << "temporary file left behind";
}

TEST_F(Files, StateWrittenByOtherToolsStillLoads) {
    FilesHost host(dir);
    // LoadState reads with the text rule: FE FF is big-endian UTF-16, and in the next file the
    // lone E9 falls back to é.
    WriteBytes(dir / ".tarvikstate", std::string("\xFE\xFF\x00\x5A\x00\xE9", 6));
    EXPECT_EQ(host.LoadState(), u"Z\u00E9");
    WriteBytes(dir / ".tarvikstate", "Z\xE9|1");
    EXPECT_EQ(host.LoadState(), u"Z\u00E9|1");
}

// Every failed save keeps the previous profile byte for byte and leaves no
// temporary file.
TEST_F(Files, FailedSaveKeepsThePreviousProfile) {
    FilesHost host(dir);
    const std::string old = "ZUMP_v2.0|old profile";

    // The temporary file cannot be created.
    WriteBytes(dir / ".tarvikstate", old);
    // A directory sits where .tarvikstate.tmp would go, so the temporary file cannot be created;
    // SaveState returns -1 and the old profile is untouched.
    fs::create_directory(dir / ".tarvikstate.tmp");
    EXPECT_EQ(host.SaveState(u"ZUMP_v2.0|new profile"), -1);
    EXPECT_EQ(ReadBytes(dir / ".tarvikstate"), old);
    EXPECT_TRUE(fs::is_directory(dir / ".tarvikstate.tmp"));
    fs::remove(dir / ".tarvikstate.tmp");

    // The complete new file cannot take the old one's place.
    fs::remove(dir / ".tarvikstate");
    // A non-empty directory sits at the target, so the finished temporary file cannot replace it.
    // The result is -1, and the temporary file must still be gone.
    fs::create_directories(dir / ".tarvikstate" / "keep");
    EXPECT_EQ(host.SaveState(u"ZUMP_v2.0|new profile"), -1);
    EXPECT_TRUE(fs::is_directory(dir / ".tarvikstate" / "keep"));
    EXPECT_EQ(others({".tarvikstate"}), std::vector<std::string>());
    fs::remove_all(dir / ".tarvikstate");

    // The disk fills up half-way: the process may not grow files past 8 bytes.
    WriteBytes(dir / ".tarvikstate", old);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 8;
    // SIGXFSZ is ignored so that exceeding the limit fails the write instead of killing the
    // process. The limit and handler are restored before any expectation runs.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int result = host.SaveState(u"ZUMP_v2.0|a much longer new profile");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // A failed write reports -2, distinct from the -1 above, and the old profile still loads.
    EXPECT_EQ(result, -2);
    EXPECT_EQ(ReadBytes(dir / ".tarvikstate"), old);
    EXPECT_EQ(others({".tarvikstate"}), std::vector<std::string>());
    EXPECT_EQ(host.LoadState(), bbStringFromUtf8(old));
}

TEST_F(Files, SaveIntoReadOnlyFolderFails) {
    FilesHost host(dir);
    WriteBytes(dir / ".tarvikstate", "ZUMP_v2.0|old");
    // Without write permission on the folder, no temporary file can be made. If the probe file
    // opens anyway, as it can for a privileged user, the test is skipped.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(dir / "probe").is_open()) GTEST_SKIP() << "folder permissions do not bind this user";
    EXPECT_EQ(host.SaveState(u"ZUMP_v2.0|new"), -1);
    EXPECT_EQ(ReadBytes(dir / ".tarvikstate"), "ZUMP_v2.0|old");
}

TEST(Date, FillsAsFarAsTheArrayReaches) {
    BBGame host;
    Array<int> empty;
    // An empty array is left empty.
    host.GetDate(empty);
    EXPECT_TRUE(empty.empty());

    Array<int> six(6, -1);
    // The first six entries are year, month, day, hour, minute and second; the second is allowed
    // to reach 60.
    host.GetDate(six);
    EXPECT_GE(six[0], 2024);
    EXPECT_TRUE(six[1] >= 1 && six[1] <= 12);
    EXPECT_TRUE(six[2] >= 1 && six[2] <= 31);
    EXPECT_TRUE(six[3] >= 0 && six[3] <= 23);
    EXPECT_TRUE(six[4] >= 0 && six[4] <= 59);
    EXPECT_TRUE(six[5] >= 0 && six[5] <= 60);

    Array<int> ten(10, 77);
    host.GetDate(ten);
    EXPECT_EQ(ten[0], six[0]);
    // The seventh entry is written as 0, and entries beyond it are left as they were.
    EXPECT_EQ(ten[6], 0);
    for (int i = 7; i < 10; ++i) EXPECT_EQ(ten[i], 77);
}
