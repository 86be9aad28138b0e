// The test programs keep the GL driver's shader cache in their own temporary
// folder (tests/support/test_main.cpp): a test program started with a user's
// home and cache folder of its own draws on GL and leaves both untouched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_environment.h"
#include "tests/support/offscreen_gl.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Every path under folder.
std::vector<std::string> Contents(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        out.push_back(entry.path().string());
    return out;
}

TEST(TestFolders, TheGLDriversCacheStaysOutOfTheUsersFolders)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    const fs::path home = fs::path(testing::TempDir()) / "users_home";
    fs::remove_all(home);
    fs::create_directories(home / ".cache");
    // The user's own settings, and none that point the driver's cache elsewhere.
    std::vector<std::string> environment = ChildEnvironment({"HOME=" + home.string(),
                                                             "XDG_CACHE_HOME=" + (home / ".cache").string(),
                                                             "MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"});
    std::vector<char*> envp = ChildEnvironmentPointers(environment);
    // Drawing compiles the driver's shaders afresh: a new cache is written.
    std::string program = "/proc/self/exe", filter = "--gtest_filter=GLBackEnd.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    const std::string log = testing::TempDir() + "gl_cache_child.log";
    // Opened before the fork: the child, a copy of a process that may run
    // driver threads, only moves descriptors before it starts the program.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0) << log;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    close(out);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << log;
    EXPECT_EQ(Contents(home), std::vector<std::string>{(home / ".cache").string()});
    fs::remove_all(home);
}

}  // namespace
