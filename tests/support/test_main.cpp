// The test programs' entry: the engine's layers get their upward hooks as the
// runner's start-up gives them, then GoogleTest runs.
//
// Every test program has a data folder of its own: whatever a test saves
// (a game's save area, its lock, options) lands in a fresh temporary folder,
// never in the user's own, and is removed at the end. A death test's child
// keeps its parent's folder (it inherits the variable).
//
// Every test program has a temporary folder of its own too (what
// testing::TempDir() answers): the same test runs in two processes at once
// (alone and in its program's shuffled run), and files of fixed names in a
// shared /tmp were written over by the other process while being read back.
// The caches of the libraries under the tests (the GL driver's shader cache
// among them) are kept in that temporary folder as well.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/runner/layer_hooks.h"

namespace {

bool DeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], "internal_run_death_test")) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dataFolder, tempFolder;
    if (!DeathTestChild(argc, argv)) {
        char name[] = "/tmp/kwtest_data_XXXXXX";
        if (!mkdtemp(name)) {
            std::perror("a data folder for the tests");
            return 1;
        }
        dataFolder = name;
        setenv("XDG_DATA_HOME", name, 1);
        // Inside the folder the framework would answer otherwise; from here
        // on it answers TEST_TMPDIR (a death test's child inherits it).
        std::string temp = testing::TempDir() + "kwtest_tmp_XXXXXX";
        if (!mkdtemp(temp.data())) {
            std::perror("a temporary folder for the tests");
            return 1;
        }
        tempFolder = temp;
        setenv("TEST_TMPDIR", temp.c_str(), 1);
        // The GL driver keeps a shader cache on disk, by default in the user's
        // own cache folder (found from the account, whatever HOME says): it
        // goes in the temporary folder too, set before any GL is made. The
        // driver makes only the last folder of the path it is given.
        const std::string cache = temp + "/cache";
        std::error_code failed;
        if (!std::filesystem::create_directory(cache, failed)) {
            std::fprintf(stderr, "a cache folder for the tests: %s\n", failed.message().c_str());
            return 1;
        }
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    }
    // The sound device every test runs on. Its library reports its errors, as
    // by default (a device left open is one): unless told a level, the
    // engine has it report nothing.
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_LOGLEVEL", "1", 0);
    Runner_InstallLayerHooks();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (!dataFolder.empty()) std::filesystem::remove_all(dataFolder, ignored);
    if (!tempFolder.empty()) std::filesystem::remove_all(tempFolder, ignored);
    return result;
}
