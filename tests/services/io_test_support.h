// A save area of its own for file tests: a fresh folder that files written
// by name land in, removed with everything in it at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/directory_services.h"
#include "engine/services/file_io.h"
#include "engine/services/runner_paths.h"

class SaveAreaTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/save_area_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        save = root + "/save/";
        Runner_SetSaveAreaPrefix(save.c_str());
    }
    void TearDown() override
    {
        Runner_SetSaveAreaPrefix(nullptr);
        Path_ClearWhitelists();
        Directory_DeleteTree(root.c_str());
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "<missing>";
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        File_CreatePathFolders(path.c_str());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string root;
    std::string save;
};
