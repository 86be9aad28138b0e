#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/base/memory_manager.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"

namespace {

class FilePathTest : public SaveAreaTest {
protected:
    std::string MapSave(const char* name)
    {
        char out[2048];
        Path_MapToSaveArea(out, sizeof out, name);
        return out;
    }
};

TEST_F(FilePathTest, NamesLandInTheSaveAreaAndNowhereElse)
{
    EXPECT_EQ(MapSave("a\\b.txt"), save + "a/b.txt");
    EXPECT_EQ(MapSave("options.ini"), save + "options.ini");
    // A path already in the save area is used as it is.
    EXPECT_EQ(MapSave((save + "x/y.sav").c_str()), save + "x/y.sav");

    // A name climbing out of every root is refused, and said so.
    ConsoleCapture console;
    const std::string outside = "../../../../../../../../../../../outside.txt";
    EXPECT_EQ(MapSave(outside.c_str()), "");
    EXPECT_EQ(console.text, "Error! not allowing save with filename '/outside.txt'\n");
    EXPECT_FALSE(File_WriteWhole(outside.c_str(), "x", 1));
    EXPECT_EQ(Read("/outside.txt"), "<missing>");
    // Climbing out of the save area from inside it is refused the same way.
    EXPECT_EQ(MapSave((save + "../elsewhere.txt").c_str()), "");
    // A sibling of the current folder whose name begins with the folder's own
    // name lies outside it: it is refused, not mapped onto the save area's
    // file of its name's last part (the current folder is a bare prefix of it).
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string sibling = std::string(here) + "x/sibling.txt";
    console.text.clear();
    EXPECT_EQ(MapSave(sibling.c_str()), "");
    EXPECT_EQ(console.text, "Error! not allowing save with filename '" + sibling + "'\n");
    console.text.clear();

    // A file chosen in a save dialog outside the roots is written where chosen.
    const std::string chosen = root + "/Chosen/Out.TXT";
    Path_AddToWhitelist(&WriteWhitelist, chosen.c_str(), false);
    console.text.clear();
    EXPECT_EQ(MapSave((root + "/chosen/out.txt").c_str()), root + "/chosen/out.txt");
    EXPECT_EQ(console.text, "");
    // Prefix entries keep the case; whole entries fold it.
    Path_AddToWhitelist(&WriteWhitelist, "/Mods/", true);
    EXPECT_TRUE(Path_IsWhitelisted(WriteWhitelist, "/Mods/a.sav"));
    EXPECT_FALSE(Path_IsWhitelisted(WriteWhitelist, "/mods/a.sav"));
    EXPECT_TRUE(Path_IsUnderWhitelistedPrefix(WriteWhitelist, "/Mods/a.sav"));
    EXPECT_FALSE(Path_IsUnderWhitelistedPrefix(WriteWhitelist, chosen.c_str()));
    EXPECT_TRUE(Path_IsWhitelisted(WriteWhitelist, (root + "/CHOSEN/out.txt").c_str()));
    // Whole entries fold the case of every letter, not only of ASCII ones.
    Path_AddToWhitelist(&WriteWhitelist, "/Über/Ärger/ŽIVOT.txt", false);
    EXPECT_TRUE(Path_IsWhitelisted(WriteWhitelist, "/über/ärger/život.TXT"));
    EXPECT_FALSE(Path_IsWhitelisted(WriteWhitelist, "/uber/arger/zivot.txt"));

    // Reading outside the roots is refused silently unless picked in a dialog.
    char out[2048];
    console.text.clear();
    Path_MapToProgramDir(out, sizeof out, outside.c_str());
    EXPECT_STREQ(out, "");
    EXPECT_EQ(console.text, "");
    // A result that does not fit is refused, not cut.
    char small[8];
    Path_MapToSaveArea(small, sizeof small, "long-name.txt");
    EXPECT_STREQ(small, "");
}

TEST_F(FilePathTest, WholeFilesReadWriteAndFindTheirCase)
{
    EXPECT_TRUE(File_WriteWhole("Saves\\Slot.sav", "one", 3));
    EXPECT_EQ(Read(save + "Saves/Slot.sav"), "one");
    // Another case of an existing name finds the file.
    EXPECT_TRUE(File_ExistsInSaveArea("saves/slot.SAV"));
    uint32_t size = 99;
    char* bytes = File_ReadFromSaveArea("SAVES/slot.sav", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_STREQ(bytes, "one");
    KW_FREE(bytes);
    // A folder read once for its names still finds names added later and
    // loses names removed.
    Write(save + "Saves/Other.sav", "two");
    EXPECT_TRUE(File_ExistsInSaveArea("saves\\OTHER.sav"));
    std::remove((save + "Saves/Other.sav").c_str());
    EXPECT_FALSE(File_ExistsInSaveArea("saves\\OTHER.sav"));

    Write(save + "empty", "");
    bytes = File_ReadWhole((save + "empty").c_str(), &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    KW_FREE(bytes);
    size = 7;
    EXPECT_EQ(File_ReadWhole((save + "missing").c_str(), &size), nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(File_ReadWhole(save.c_str(), &size), nullptr);  // a folder
    EXPECT_FALSE(File_CanOpen(save.c_str()));

    // A folder where the file should be is not replaced.
    EXPECT_FALSE(File_WriteWhole("Saves", "x", 1));
    EXPECT_TRUE(Directory_Exists((save + "Saves").c_str()));
    // A folder without write permission refuses the file.
    if (geteuid() != 0) {
        ASSERT_TRUE(Directory_CreateRecursive((save + "locked").c_str()));
        chmod((save + "locked").c_str(), 0500);
        EXPECT_FALSE(File_WriteWhole("locked/f.txt", "x", 1));
        chmod((save + "locked").c_str(), 0700);
    }
    EXPECT_TRUE(File_DeleteInSaveArea("Saves/Slot.sav"));
    EXPECT_FALSE(File_ExistsInSaveArea("Saves/Slot.sav"));
}

TEST_F(FilePathTest, ASaveThatFailsPartWayLeavesTheOldFileWhole)
{
    ASSERT_TRUE(File_WriteWhole("progress.sav", "the old progress", 16));
    // A file-size limit makes the write fail after 8 bytes, as a full disk would.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string bigger(64, 'n');
    const bool written = File_WriteWhole("progress.sav", bigger.data(), uint32_t(bigger.size()));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(save + "progress.sav"), "the old progress");
    // Nothing of the failed attempt is left beside it.
    int entries = 0;
    File_FindFirst([](void* n, const char*) { ++*static_cast<int*>(n); }, &entries, (save + "*").c_str(), nullptr,
                   0);
    EXPECT_EQ(entries, 1);
}

TEST(DirectoryServices, PathSplittingAndFolders)
{
    struct Case {
        char* (*split)(const char*);
        const char* in;
        const char* out;
    } cases[] = {
        {Path_GetExtension, "archive.tar.gz", ".gz"}, {Path_GetExtension, "name", ""},
        {Path_GetExtension, "a.b/c", ""},              {Path_GetDirectory, "C:\\a\\b.txt", "C:\\a"},
        {Path_GetDirectory, "b.txt", ""},              {Path_GetFileName, "C:/x/y", "y"},
        {Path_GetFileName, "plain", "plain"},          {Path_GetDrive, "C:\\x", "C:"},
        {Path_GetDrive, "/x", ""},
    };
    for (const Case& c : cases) {
        char* out = c.split(c.in);
        EXPECT_STREQ(out, c.out) << c.in;
        KW_FREE(out);
    }
    char trailing[] = "ab\\";
    Path_RemoveTrailingBackslash(trailing);
    EXPECT_STREQ(trailing, "ab");

    char name[] = "/tmp/dir_test_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string root = name;
    EXPECT_TRUE(Directory_CreateRecursive((root + "\\a\\b\\c\\").c_str()));
    EXPECT_TRUE(Directory_Exists((root + "/a/b/c").c_str()));
    EXPECT_FALSE(Directory_CreateRecursive("relative"));
    // Two characters or fewer name a drive: true, and nothing is made.
    for (const char* drive : {"ab", "ab\\", "C:", "x"}) {
        EXPECT_TRUE(Directory_CreateRecursive(drive)) << drive;
        EXPECT_FALSE(Directory_Exists(drive)) << drive;
    }
    std::FILE* f = std::fopen((root + "/a/.Hidden").c_str(), "w");
    std::fclose(f);
    chmod((root + "/a/.Hidden").c_str(), 0400);
    // Read-only for whoever asks, root too.
    EXPECT_EQ(File_GetAttributes((root + "/a/.Hidden").c_str()), 35);  // and the archive mark every file has
    EXPECT_TRUE(File_Exists((root + "/a/.Hidden").c_str()));
    EXPECT_FALSE(File_Exists((root + "/a").c_str()));

    // Files only with filter 0; folders too with 16; a name under both masks once.
    std::vector<std::string> found;
    auto add = [](void* list, const char* n) {
        auto* v = static_cast<std::vector<std::string>*>(list);
        for (const std::string& s : *v)
            if (s == n) return;
        v->push_back(n);
    };
    const std::string mask = root + "/a/*";
    File_FindFirst(add, &found, mask.c_str(), mask.c_str(), 0);
    EXPECT_EQ(found, std::vector<std::string>{".Hidden"});
    found.clear();
    File_FindFirst(add, &found, mask.c_str(), nullptr, 16);
    EXPECT_EQ(found.size(), 2u);

    // A symbolic link inside a tree is removed, never followed.
    const std::string outside = root + "/kept";
    ASSERT_TRUE(Directory_Create(outside.c_str()));
    ASSERT_EQ(symlink(outside.c_str(), (root + "/a/link").c_str()), 0);
    EXPECT_TRUE(Directory_DeleteTree((root + "/a").c_str()));
    EXPECT_TRUE(Directory_Exists(outside.c_str()));
    EXPECT_FALSE(Directory_Exists((root + "/a").c_str()));
    Directory_DeleteTree(root.c_str());
}

TEST(DirectoryServices, ProcessesGetArgumentsNotAShell)
{
    char name[] = "/tmp/process_test_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string root = name;
    // The text a shell would run is one argument to touch: a file of that name.
    EXPECT_TRUE(Process_Run("touch", "\"a; touch injected\"", root.c_str(), true));
    EXPECT_TRUE(File_Exists((root + "/a; touch injected").c_str()));
    EXPECT_FALSE(File_Exists((root + "/injected").c_str()));
    EXPECT_FALSE(Process_Run("/no/such/program", nullptr, nullptr, true));
    EXPECT_FALSE(Process_Run(nullptr, nullptr, nullptr, false));
    Directory_DeleteTree(root.c_str());

    // The temporary folder is the run's own and goes at exit.
    const std::string temp = TempDir_Init();
    EXPECT_TRUE(Directory_Exists(temp.c_str()));
    std::FILE* f = std::fopen((temp + "/left.txt").c_str(), "w");
    std::fclose(f);
    TempDir_DeleteAtExit();
    EXPECT_FALSE(Directory_Exists(temp.c_str()));
}

}  // namespace
