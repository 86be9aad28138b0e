// External library calls: the definers' argument rules and messages, and
// real calls into the C library, bound under a plain name in the program
// directory (a symbolic link, which the loader recognises as the C library
// already loaded).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/net/external_library.h"
#include "engine/world/game_data.h"
#include "tests/builtins/game_fixture.h"
#include "tests/support/test_game.h"

namespace {

// One name per process: ctest runs the cases of this file side by side.
const std::string kLibraryName = "kw_external_test_libc_" + std::to_string(getpid()) + ".so";
const char* const kLibrary = kLibraryName.c_str();

class ExternalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameBuiltins_RegisterOnce();
        Dl_info info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::atof), &info), 0);
        path = std::string(Runner_ProgramDirectory()) + "/" + kLibrary;
        unlink(path.c_str());
        ASSERT_EQ(symlink(info.dli_fname, path.c_str()), 0) << path;
    }
    void TearDown() override
    {
        External_FreeAll();
        unlink(path.c_str());
    }

    std::string path;
};

TEST_F(ExternalTest, RealsAndTextsGoInAndComeBack)
{
    ErrorCapture errors;
    Val copysign = Call("external_define2", {kLibrary, "copysign", 0, 0, 0});
    ASSERT_GE(copysign.Real(), 0);
    EXPECT_EQ(Call("external_call2", {copysign, 3, -1}).Real(), -3);
    EXPECT_EQ(Call("external_call", {copysign, 3, -1}).Real(), -3);

    Val atof = Call("external_define1", {kLibrary, "atof", 1, 0});
    EXPECT_EQ(Call("external_call1", {atof, "2.5"}).Real(), 2.5);
    EXPECT_EQ(Call("external_call1", {atof, 7}).Real(), 0);  // a number for a text parameter: empty text

    setenv("KW_EXTERNAL_TEST_VALUE", "granite", 1);
    Val getenv = Call("external_define", {kLibrary, "getenv", 0, 1, 1, 1});
    Val text = Call("external_call", {getenv, "KW_EXTERNAL_TEST_VALUE"});
    ASSERT_EQ(text.Kind(), VALUE_STRING);
    EXPECT_EQ(text.Text(), "granite");
    unsetenv("KW_EXTERNAL_TEST_VALUE");

    // Beyond four arguments only reals: the function reads the first two.
    Val six = Call("external_define6", {kLibrary, "copysign", 0});
    EXPECT_EQ(Call("external_call6", {six, 5, -2, 0, 0, 0, 0}).Real(), -5);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ExternalTest, WrongCountsAndFreedLibrariesGiveZero)
{
    Val id = Call("external_define2", {kLibrary, "copysign", 0, 0, 0});
    EXPECT_EQ(Call("external_call1", {id, 3}).Real(), 0);
    EXPECT_EQ(Call("external_call", {id, 1, 2, 3}).Real(), 0);
    EXPECT_EQ(Call("external_call2", {Val(id.Real() + 50), 1, 2}).Real(), 0);  // no such binding
    EXPECT_EQ(Call("external_call", {-1}).Real(), -1);
    Call("external_free", {kLibrary});
    EXPECT_EQ(Call("external_call2", {id, 3, -1}).Real(), 0);
}

TEST_F(ExternalTest, DefinitionRulesAndMessages)
{
    ErrorCapture errors;
    ConsoleCapture console;
    EXPECT_EQ(Call("external_define", {kLibrary, "getpid", 0, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Wrong number of arguments to external_define()");
    EXPECT_EQ(Call("external_define", {kLibrary, "getpid", 0, 0, 0, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Wrong number of arguments to external_define()");
    EXPECT_GE(Call("external_define", {kLibrary, "getpid", 0, 0, 0}).Real(), 0);  // n = 0

    EXPECT_EQ(Call("external_define", {kLibrary, "f", 0, 0, 5, 0, 0, 1, 0, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "DLL functions with more than 4 arguments cannot have string arguments");
    std::vector<Val> many = {kLibrary, "f", 0, 0, 17};
    for (int i = 0; i < 17; ++i) many.push_back(0);
    Val r;
    std::vector<RValue*> pointers;
    for (Val& v : many) pointers.push_back(&v.v);
    Builtin_CallByIndex(nullptr, nullptr, &r.v, int(pointers.size()), Builtins_IndexOf("external_define"), pointers.data());
    EXPECT_EQ(r.Real(), -1);
    EXPECT_EQ(errors.Last(), "DLL functions can have at most 16 arguments");
    EXPECT_FALSE(errors.LastFatal());

    // Libraries come from the program directory only.
    const size_t before = errors.Count();
    EXPECT_EQ(Call("external_define0", {"/lib/x86_64-linux-gnu/libc.so.6", "getpid", 0}).Real(), -1);
    EXPECT_EQ(Call("external_define0", {"no_such_library.so", "getpid", 0}).Real(), -1);
    EXPECT_EQ(Call("external_define0", {kLibrary, "no_such_function_here", 0}).Real(), -1);
    EXPECT_EQ(errors.Count(), before + 3);
    EXPECT_EQ(errors.Last(), "Error defining an external function.");
    EXPECT_NE(console.Runner().find("LoadLibraryA failed with error code 2"), std::string::npos);
}

TEST_F(ExternalTest, TheBindingTableRefusesWhatItCannotCall)
{
    ConsoleCapture console;
    bool text[DLL_MAX_ARGUMENTS + 1] = {};
    EXPECT_EQ(DLL_Define(kLibrary, "copysign", 0, 17, text, false), -1);
    EXPECT_NE(console.Runner().find("ERROR :: DLL_Define :: function copysign has too many parameters (limit 16) - has 17"),
              std::string::npos);
    text[1] = true;
    EXPECT_EQ(DLL_Define(kLibrary, "copysign", 0, 5, text, false), -1);
    EXPECT_NE(console.Runner().find("function copysign has more than 4 parameters and they are not all numbers"),
              std::string::npos);
}

// The results as an author reads them through typeof: a definer's id is a
// number, -1 on refusal too; a call gives the number the function returns,
// the string of a text function, and the number 0 or -1 when nothing can be
// called; external_free leaves the result undefined.
TEST_F(ExternalTest, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    ConsoleCapture console;
    const int real = 0, text = 1;
    Val copysign = Call("external_define2", {kLibrary, "copysign", real, real, real});
    Val getenv = Call("external_define1", {kLibrary, "getenv", text, text});
    ExpectResultKinds(nullptr, {
        {"external_define", {kLibrary, "copysign", 0, real, 2, real, real}, "number"},
        {"external_define", {kLibrary, "copysign", 0, real}, "number"},
        {"external_define0", {"no_such_library.so", "f", real}, "number"},
        {"external_define4", {kLibrary, "no_such_function", real, real, real, real, real}, "number"},
        {"external_define8", {kLibrary, "copysign", real}, "number"},
        {"external_call", {copysign, 3, -1}, "number"},
        {"external_call2", {copysign, 3, -1}, "number"},
        {"external_call1", {getenv, "KW_NO_SUCH_VARIABLE"}, "string"},
        {"external_call", {getenv, "PATH"}, "string"},
        {"external_call", {-1}, "number"},
        {"external_call0", {Val(copysign.Real() + 50)}, "number"},
        {"external_call1", {copysign, 3}, "number"},
        {"external_free", {kLibrary}, "undefined"},
        {"external_call2", {copysign, 3, -1}, "number"},
    });
}

}  // namespace
