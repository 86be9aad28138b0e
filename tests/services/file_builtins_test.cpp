#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/buffer_table.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_table.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/services/md5.h"
#include "engine/services/platform_builtins.h"
#include "engine/services/save_area_guard.h"
#include "engine/services/sha1.h"
#include "engine/world/archive.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/registered_entries.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/child_process.h"

namespace {

// Runs a built-in of the File.. group by name (registering the group when
// another test emptied the table); the arguments are released afterwards.
Held FileCall(const char* name, std::initializer_list<RValue> args = {})
{
    int index = Code_Function_Find(name);
    if (index < 0) {
        File_RegisterBuiltins();
        index = Code_Function_Find(name);
    }
    std::vector<RValue> a(args);
    Held result;
    Code_Function_Entry(index)->entryPoint(result.v, nullptr, nullptr, int(a.size()), a.data());
    for (RValue& v : a) Value_Clear(&v);
    return result;
}

std::string FileText(const char* name, std::initializer_list<RValue> args = {}) { return FileCall(name, args).Text(); }
double FileReal(const char* name, std::initializer_list<RValue> args = {})
{
    Held r = FileCall(name, args);
    return Value_Kind(&r.v) == VALUE_REAL ? r.v.real : -12345.0;
}

// A save area and, as the working folder, a program directory of its own.
class FileBuiltinsTest : public SaveAreaTest {
protected:
    void SetUp() override
    {
        SaveAreaTest::SetUp();
        program = root + "/program/";
        Directory_CreateRecursive(program.c_str());
        char* here = getcwd(nullptr, 0);
        previous = here;
        free(here);
        ASSERT_EQ(chdir(program.c_str()), 0);
        File_IniForget();
    }
    void TearDown() override
    {
        File_IniForget();
        FileCall("file_find_close");
        EXPECT_EQ(chdir(previous.c_str()), 0);
        SaveAreaTest::TearDown();
    }
    // The save area, the source file_copy reads and a folder outside the
    // save area for what links point to, which it returns.
    std::string ReadyForWholeFileWrites()
    {
        const std::string elsewhere = root + "/elsewhere/";
        Directory_CreateRecursive(elsewhere.c_str());
        Directory_CreateRecursive(save.c_str());
        Write(program + "source.txt", "copied");
        return elsewhere;
    }
    std::string program;
    std::string previous;
};

TEST(FileBuiltins, RegistersTheGroupInOrder)
{
    const int before = Code_Function_Count();
    File_RegisterBuiltins();
    ASSERT_EQ(Code_Function_Count() - before, 73);
    ExpectRegisteredEntries(before, {
        {0, "file_bin_open", 2, 0},          {8, "file_text_open_from_string", 1, 0},
        {21, "file_open_read", 1, 0},        {32, "file_exists", 1, 0},
        {54, "ini_open_from_string", 1, 0},  {57, "ini_read_string", 3, 0},
        {65, "http_post_string", 2, 0},      {68, "http_request", 4, 0},
        {69, "json_encode", 1, 0},           {71, "zip_unzip", 2, 0},
        {72, "load_csv", 1, 1},
    });
}

// ---- INI ------------------------------------------------------------------------------

TEST_F(FileBuiltinsTest, IniFromStringWritesNewestFirstAndReadsWithDefaults)
{
    FileCall("ini_open_from_string", {Str("")});
    FileCall("ini_write_string", {Str("a"), Str("x"), Str("1")});
    FileCall("ini_write_real", {Str("a"), Str("y"), R(2)});
    FileCall("ini_write_string", {Str("a"), Str("empty"), Str("")});
    FileCall("ini_write_string", {Str("a"), Str("bad"), Str("abc")});
    File_IniWriteReal("A", "y", 7);  // another case is another section

    EXPECT_EQ(FileReal("ini_read_real", {Str("a"), Str("y"), R(9)}), 2);
    EXPECT_EQ(File_IniReadReal("a", "bad", 9), 0);
    EXPECT_EQ(FileReal("ini_read_real", {Str("a"), Str("missing"), R(9)}), 9);
    EXPECT_EQ(File_IniReadReal("A", "y", 9), 7);
    EXPECT_EQ(FileText("ini_read_string", {Str("a"), Str("empty"), Str("d")}), "");
    EXPECT_EQ(FileText("ini_read_string", {Str("a"), Str("missing"), R(5)}), "5");
    EXPECT_EQ(FileText("ini_read_string", {Str("a"), Str("missing"), R(0.5)}), "0.50");
    EXPECT_EQ(FileReal("ini_key_exists", {Str("a"), Str("X")}), 0);
    EXPECT_EQ(FileReal("ini_section_exists", {Str("A")}), 1);

    FileCall("ini_section_delete", {Str("A")});
    FileCall("ini_key_delete", {Str("a"), Str("bad")});
    FileCall("ini_key_delete", {Str("a"), Str("empty")});
    EXPECT_EQ(FileText("ini_close"), "[a]\r\ny=\"2.000000\"\r\nx=\"1\"\r\n");
    EXPECT_EQ(Read(save + "FileFromString"), "<missing>");
    // Nothing open: closing gives "" silently; reads and writes say so.
    ErrorCapture errors;
    EXPECT_EQ(FileText("ini_close"), "");
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(File_IniReadReal("a", "y", 4), 4);
    EXPECT_EQ(errors.Last(), "Trying to read from undefined INI file");
    EXPECT_TRUE(FileCall("ini_read_string", {Str("a"), Str("y"), Str("d")}).IsUndefined());
    FileCall("ini_write_string", {Str("a"), Str("y"), Str("d")});
    EXPECT_EQ(errors.Last(), "Trying to read from undefined INI file");
    FileCall("ini_key_delete", {Str("a"), Str("y")});
    EXPECT_EQ(errors.Last(), "Trying to change undefined INI file");
    EXPECT_EQ(errors.Count(), 4u);
}

// A real is written as its whole "%f" text, however long (1e300 takes 308
// characters, the largest real 317), and reads back as itself: through the
// built-in and through the direct entry the game calls.
TEST_F(FileBuiltinsTest, AnyRealWrittenToAnIniReadsBackAsItself)
{
    const double reals[] = {1e300, -1.7976931348623157e308, 123456.5};
    for (const double value : reals) {
        SCOPED_TRACE(value);
        FileCall("ini_open_from_string", {Str("")});
        FileCall("ini_write_real", {Str("s"), Str("builtin"), R(value)});
        File_IniWriteReal("s", "direct", value);
        EXPECT_EQ(FileReal("ini_read_real", {Str("s"), Str("builtin"), R(0)}), value);
        EXPECT_EQ(File_IniReadReal("s", "direct", 0), value);
        FileCall("ini_close");
    }
}

// A file that gives fewer bytes than its size (here a kernel file: its size
// is a page, its text a few bytes) reads, through every reader of whole
// files, as the bytes it gave followed by zeros up to that size. The file
// digests read the save area's file in blocks up to the first read that
// gives nothing, so they digest what it gave.
TEST_F(FileBuiltinsTest, AFileShorterThanItsSizeReadsOnAsZeros)
{
    const char* source = "/sys/devices/system/cpu/online";
    struct stat st;
    const std::string given = Read(source);
    if (stat(source, &st) != 0 || given == "<missing>" || given.empty() || st.st_size <= off_t(given.size()))
        GTEST_SKIP() << source << " is not a file that reads shorter than its size here";
    Directory_CreateRecursive(save.c_str());
    ASSERT_EQ(symlink(source, (save + "short.txt").c_str()), 0);
    std::string whole = given;
    whole.resize(size_t(st.st_size), '\0');
    const std::string line = given.substr(0, given.find_first_of("\r\n"));

    const int32_t b = int32_t(CallInGroup(Buffer_Manager_Register, "buffer_load", {Str("short.txt")}).Real());
    if (Buffer* buffer = Buffer_Get(b)) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data), size_t(buffer->size)), whole);
        Buffer_Free(b);
    } else {
        ADD_FAILURE() << "buffer_load refused the file";
    }

    const double f = FileReal("file_text_open_read", {Str("short.txt")});
    EXPECT_GE(f, 1.0) << "file_text_open_read refused the file";
    if (f >= 1.0) {
        EXPECT_EQ(FileText("file_text_read_string", {R(f)}), line);
        FileCall("file_text_close", {R(f)});
    }

    const int32_t grid = int32_t(FileReal("load_csv", {Str("short.txt")}));
    if (const CDS_CellGrid* cells = DS_Grids.Get(grid)) {
        EXPECT_STREQ(Value_StringText(cells->Cell(0, 0)), line.substr(0, line.find(',')).c_str());
        Call("ds_grid_destroy", {R(grid)});
    } else {
        ADD_FAILURE() << "load_csv refused the file";
    }

    EXPECT_EQ(CallInGroup(Vantoo_Functions_Register, "md5_file", {Str("short.txt")}).Text(),
              Md5_HexDigest(given.data(), given.size()));
    // Beside the program the digest reads the file whole, as a file handle does.
    ASSERT_EQ(symlink(source, (program + "short_beside.txt").c_str()), 0);
    EXPECT_EQ(CallInGroup(Vantoo_Functions_Register, "md5_file", {Str("short_beside.txt")}).Text(),
              Md5_HexDigest(whole.data(), whole.size()));
    auto sha1 = [](const std::string& bytes) {
        Sha1Context c;
        Sha1_Reset(&c);
        Sha1_Input(&c, bytes.data(), uint32_t(bytes.size()));
        Sha1_Result(&c);
        char hex[41];
        for (int i = 0; i < 5; ++i) std::snprintf(hex + 8 * i, 9, "%08x", c.messageDigest[i]);
        return std::string(hex);
    };
    EXPECT_EQ(CallInGroup(Vantoo_Functions_Register, "sha1_file", {Str("short.txt")}).Text(), sha1(given));
    EXPECT_EQ(CallInGroup(Vantoo_Functions_Register, "sha1_file", {Str("short_beside.txt")}).Text(), sha1(whole));
}

TEST_F(FileBuiltinsTest, IniFilesAreReadBesideTheProgramAndWrittenToTheSaveArea)
{
    Write(program + "cfg/opt.ini", "[s]\r\nk=\"v\"\r\n");
    File_IniOpen("cfg/opt.ini");
    EXPECT_EQ(FileText("ini_read_string", {Str("s"), Str("k"), Str("d")}), "v");
    File_IniWriteReal("s", "n", 1);
    // Opening another document writes the changed one first.
    FileCall("ini_open", {Str("other.ini")});
    EXPECT_EQ(Read(program + "cfg/opt.ini"), "[s]\r\nk=\"v\"\r\n");
    EXPECT_EQ(Read(save + "cfg/opt.ini"), "[s]\r\nn=\"1.000000\"\r\nk=\"v\"\r\n");
    // A flush writes now and keeps the document open.
    FileCall("ini_write_string", {Str("t"), Str("a"), Str("b")});
    FileCall("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("NOW")});
    EXPECT_EQ(Read(save + "other.ini"), "[t]\r\na=\"b\"\r\n");
    EXPECT_EQ(FileText("ini_read_string", {Str("t"), Str("a"), Str("")}), "b");
    File_IniOpen(nullptr);  // a null name leaves the document open
    EXPECT_EQ(FileText("ini_close"), "[t]\r\na=\"b\"\r\n");
}

// What each INI built-in answers, as typeof names it, with no document open
// and with one: the reads that find no document leave the result undefined,
// the real read gives its default.
TEST_F(FileBuiltinsTest, IniBuiltinsAnswerInTheKindsOfTheirResults)
{
    if (Code_Function_Find("ini_close") < 0) File_RegisterBuiltins();
    ErrorCapture errors;
    ExpectResultKindsInOrder(nullptr, {
        {"ini_close", {}, "string"},
        {"ini_read_string", {Str("a"), Str("x"), R(5)}, "undefined"},
        {"ini_read_real", {Str("a"), Str("x"), R(5)}, "number"},
        {"ini_key_exists", {Str("a"), Str("x")}, "undefined"},
        {"ini_section_exists", {Str("a")}, "undefined"},
        {"ini_write_string", {Str("a"), Str("x"), Str("1")}, "undefined"},
        {"ini_write_real", {Str("a"), Str("x"), R(1)}, "undefined"},
        {"ini_key_delete", {Str("a"), Str("x")}, "undefined"},
        {"ini_section_delete", {Str("a")}, "undefined"},
        {"ini_open_from_string", {Str("[a]\r\nx=\"1\"\r\n")}, "undefined"},
        {"ini_read_string", {Str("a"), Str("x"), R(5)}, "string"},
        {"ini_read_string", {Str("a"), Str("missing"), R(5)}, "string"},
        {"ini_read_string", {Str("a"), Str("missing"), Value_Undefined()}, "string"},
        {"ini_read_real", {Str("a"), Str("x"), R(5)}, "number"},
        {"ini_key_exists", {Str("a"), Str("x")}, "number"},
        {"ini_section_exists", {Str("b")}, "number"},
        {"ini_write_string", {Str("a"), Str("y"), Str("2")}, "undefined"},
        {"ini_write_real", {Str("a"), Str("z"), R(3)}, "undefined"},
        {"ini_key_delete", {Str("a"), Str("y")}, "undefined"},
        {"ini_section_delete", {Str("b")}, "undefined"},
        {"ini_close", {}, "string"},
        {"ini_open", {Str("kinds.ini")}, "undefined"},
        {"ini_close", {}, "string"},
    });
}

TEST_F(FileBuiltinsTest, DeletingWhatIsMissingChangesNothingAndARewriteReversesTheOrder)
{
    // Missing keys and sections leave the document unchanged: closing writes
    // nothing. A real delete rewrites it, sections and keys in reverse order.
    Write(program + "keep.ini", "[s]\r\na=\"1\"\r\nb=\"2\"\r\n[t]\r\nc=\"3\"\r\n");
    FileCall("ini_open", {Str("keep.ini")});
    FileCall("ini_key_delete", {Str("s"), Str("missing")});
    FileCall("ini_key_delete", {Str("nosection"), Str("a")});
    FileCall("ini_section_delete", {Str("nosection")});
    FileCall("ini_close");
    EXPECT_EQ(Read(save + "keep.ini"), "<missing>");
    FileCall("ini_open", {Str("keep.ini")});
    FileCall("ini_key_delete", {Str("t"), Str("c")});
    FileCall("ini_close");
    EXPECT_EQ(Read(save + "keep.ini"), "[t]\r\n[s]\r\nb=\"2\"\r\na=\"1\"\r\n");
    FileCall("ini_open", {Str("keep.ini")});
    FileCall("ini_section_delete", {Str("t")});
    FileCall("ini_close");
    EXPECT_EQ(Read(save + "keep.ini"), "[s]\r\na=\"1\"\r\nb=\"2\"\r\n");
}

// ---- Text, binary and legacy files ------------------------------------------------------

TEST_F(FileBuiltinsTest, TextHandlesReadLinesFromStrings)
{
    const double h = FileReal("file_text_open_from_string", {Str("a,b\r\nc")});
    ASSERT_GE(h, 1);
    EXPECT_EQ(FileText("file_text_read_string", {R(h)}), "a,b");
    EXPECT_EQ(FileReal("file_text_eoln", {R(h)}), 1);
    EXPECT_EQ(FileText("file_text_readln", {R(h)}), "\r\n");
    EXPECT_EQ(FileText("file_text_read_string", {R(h)}), "c");
    EXPECT_EQ(FileReal("file_text_eof", {R(h)}), 1);
    EXPECT_EQ(FileText("file_text_readln", {R(h)}), "");

    const double n = FileReal("file_text_open_from_string", {Str("  12.5e1 x\nlast")});
    EXPECT_EQ(FileReal("file_text_read_real", {R(n)}), 125);
    EXPECT_EQ(FileReal("file_text_read_real", {R(n)}), 0);
    FileCall("file_text_readln", {R(n)});
    EXPECT_EQ(FileText("file_text_readln", {R(n)}), "last");

    ErrorCapture errors;
    FileCall("file_text_write_string", {R(n), Str("no")});
    EXPECT_EQ(errors.Last(), "File not opened for writing.");
    FileCall("file_text_close", {R(h)});
    FileCall("file_text_close", {R(n)});
    FileCall("file_text_read_string", {R(h)});
    EXPECT_EQ(errors.Last(), "File is not opened for reading.");
    FileCall("file_text_close", {R(h)});  // a free entry closes silently
    FileCall("file_text_close", {R(40)});
    EXPECT_EQ(errors.Last(), "Trying to close text file that has not been opened.");
    EXPECT_EQ(errors.Count(), 3u);
}

// file_text_read_real reads the blanks before where a number would be, found
// or not: the next read starts after them.
TEST_F(FileBuiltinsTest, ReadingARealReadsTheBlanksBeforeIt)
{
    struct Row {
        const char* text;
        double value;
        const char* rest;
    };
    const Row rows[] = {
        {"  abc", 0, "abc"},
        {" \t 7up", 7, "up"},
        {"\r\n x", 0, "x"},
        {"   ", 0, ""},
        {"-2.5e1z", -25, "z"},
        {"infinity!", HUGE_VAL, "!"},
        {" -INFINITY y", -HUGE_VAL, " y"},
        {"0x1p4g", 16, "g"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const double h = FileReal("file_text_open_from_string", {Str(row.text)});
        ASSERT_GE(h, 1);
        EXPECT_EQ(FileReal("file_text_read_real", {R(h)}), row.value);
        EXPECT_EQ(FileText("file_text_read_string", {R(h)}), row.rest);
        FileCall("file_text_close", {R(h)});
    }
}

TEST_F(FileBuiltinsTest, TextHandlesDropByte255AndRefuseATextThatIsNotAString)
{
    const double h = FileReal("file_text_open_from_string", {Str("a\xff" "b\r\n")});
    ASSERT_GE(h, 1);
    EXPECT_EQ(FileText("file_text_read_string", {R(h)}), "ab");
    EXPECT_EQ(FileReal("file_text_eoln", {R(h)}), 1);
    FileCall("file_text_close", {R(h)});

    ConsoleCapture console;
    EXPECT_EQ(FileReal("file_text_open_from_string", {R(5)}), -1);
    EXPECT_EQ(console.text, "ERROR!!! :: wrong type for filename\n");
}

TEST_F(FileBuiltinsTest, TextHandlesWriteOnCloseAndRunOutAt31)
{
    const double w = FileReal("file_text_open_write", {Str("new/dir/out.txt")});
    FileCall("file_text_write_string", {R(w), Str("x\ny")});
    FileCall("file_text_writeln", {R(w)});
    FileCall("file_text_write_real", {R(w), R(0.5)});
    EXPECT_EQ(Read(save + "new/dir/out.txt"), "<missing>");
    FileCall("file_text_close", {R(w)});
    EXPECT_EQ(Read(save + "new/dir/out.txt"), "x\r\ny\r\n0.5 ");

    // Appending to a file beside the program copies it into the save area first.
    Write(program + "log.txt", "old\r\n");
    const double a = FileReal("file_text_open_append", {Str("log.txt")});
    FileCall("file_text_write_string", {R(a), Str("more")});
    FileCall("file_text_close", {R(a)});
    EXPECT_EQ(Read(save + "log.txt"), "old\r\nmore");
    EXPECT_EQ(Read(program + "log.txt"), "old\r\n");
    const double r = FileReal("file_text_open_read", {Str("log.txt")});  // the save area wins
    EXPECT_EQ(FileText("file_text_readln", {R(r)}), "old\r\n");
    FileCall("file_text_close", {R(r)});

    ConsoleCapture console;
    EXPECT_EQ(FileReal("file_text_open_read", {Str("nowhere.txt")}), -1);
    EXPECT_EQ(console.text, "ERROR!!! :: Failed to open file: nowhere.txt\n");

    std::vector<double> handles;
    for (int i = 0; i < 31; ++i) handles.push_back(FileReal("file_text_open_from_string", {Str("t")}));
    EXPECT_EQ(handles.front(), 1);
    EXPECT_EQ(handles.back(), 31);
    ErrorCapture errors;
    EXPECT_EQ(FileReal("file_text_open_from_string", {Str("t")}), -1);
    EXPECT_EQ(errors.Last(), "Cannot open another file (maximum exceeded).");
    FileCall("file_text_close", {R(7)});
    EXPECT_EQ(FileReal("file_text_open_from_string", {Str("t")}), 7);
    // Binary handles are counted apart.
    const double b = FileReal("file_bin_open", {Str("bin.dat"), R(1)});
    EXPECT_EQ(b, 1);
    FileCall("file_bin_close", {R(b)});
    for (double h : handles) FileCall("file_text_close", {R(h)});
}

TEST_F(FileBuiltinsTest, ShutdownSavesHandlesTheGameNeverClosed)
{
    // Closing at shutdown only the binary handles would lose what was written
    // to a text handle left open: both kinds reach their files.
    const double t = FileReal("file_text_open_write", {Str("unclosed.txt")});
    FileCall("file_text_write_string", {R(t), Str("kept")});
    const double b = FileReal("file_bin_open", {Str("unclosed.dat"), R(1)});
    FileCall("file_bin_write_byte", {R(b), R(65)});
    File_CloseAll();
    EXPECT_EQ(Read(save + "unclosed.txt"), "kept");
    EXPECT_EQ(Read(save + "unclosed.dat"), "A");
    // Both handles are free again.
    EXPECT_EQ(FileReal("file_text_open_from_string", {Str("x")}), t);
    FileCall("file_text_close", {R(t)});
}

TEST_F(FileBuiltinsTest, BinaryHandlesReadWriteSeekAndRefuseMisuse)
{
    const double w = FileReal("file_bin_open", {Str("sub/data.bin"), R(2)});
    ASSERT_GE(w, 1);
    for (int byte : {1, 2, 259}) FileCall("file_bin_write_byte", {R(w), R(byte)});
    EXPECT_EQ(FileReal("file_bin_position", {R(w)}), 3);
    FileCall("file_bin_seek", {R(w), R(1)});
    EXPECT_EQ(FileReal("file_bin_size", {R(w)}), 3);
    EXPECT_EQ(FileReal("file_bin_position", {R(w)}), 1);
    EXPECT_EQ(FileReal("file_bin_read_byte", {R(w)}), 2);
    EXPECT_EQ(FileReal("file_bin_read_byte", {R(w)}), 3);
    ErrorCapture errors;
    EXPECT_EQ(FileReal("file_bin_read_byte", {R(w)}), 0);
    EXPECT_EQ(errors.Last(), "Error reading byte.");
    FileCall("file_bin_close", {R(w)});
    EXPECT_EQ(Read(save + "sub/data.bin"), std::string("\x01\x02\x03", 3));

    const double r = FileReal("file_bin_open", {Str("sub/data.bin"), R(0)});
    FileCall("file_bin_write_byte", {R(r), R(9)});  // read-only: nothing, silently
    EXPECT_EQ(errors.Count(), 1u);
    FileCall("file_bin_rewrite", {R(r)});
    FileCall("file_bin_write_byte", {R(r), R(7)});
    FileCall("file_bin_close", {R(r)});
    EXPECT_EQ(Read(save + "sub/data.bin"), "\x07");

    FileCall("file_bin_size", {R(r)});
    EXPECT_EQ(errors.Last(), "File is not opened.");
    FileCall("file_bin_close", {R(r)});
    EXPECT_EQ(errors.Last(), "Trying to close unopened file.");
    FileCall("file_bin_rewrite", {R(0)});
    EXPECT_EQ(errors.Last(), "Trying to rewrite unopened file.");
    ConsoleCapture console;
    EXPECT_EQ(FileReal("file_bin_open", {Str("missing.bin"), R(0)}), -1);
    EXPECT_EQ(console.text, "Error opening binary file missing.bin\n");
}

TEST_F(FileBuiltinsTest, TheLegacyFileUsesTheNameAsGiven)
{
    const std::string path = root + "/legacy.txt";
    FileCall("file_open_write", {Str(path.c_str())});
    FileCall("file_write_string", {Str("one")});
    FileCall("file_write_real", {R(2.5)});
    FileCall("file_writeln");
    FileCall("file_write_string", {Str("last")});
    FileCall("file_close");
    EXPECT_EQ(Read(path), "one    2.5000\r\nlast");
    FileCall("file_open_read", {Str(path.c_str())});
    // Read as a text stream: the CR LF written for a line end reads as one LF.
    EXPECT_EQ(FileText("file_read_string"), "one    2.5000");
    EXPECT_EQ(FileReal("file_eof"), 0);
    EXPECT_EQ(FileText("file_read_string"), "last");
    EXPECT_EQ(FileReal("file_eof"), 1);
    FileCall("file_open_read", {Str(path.c_str())});
    EXPECT_EQ(FileText("file_readln"), "one    2.5000\n");
    EXPECT_EQ(FileText("file_readln"), "last");
    FileCall("file_close");
    Write(path, "a\rb\r\n");  // a CR alone ends a string but is no line feed
    FileCall("file_open_read", {Str(path.c_str())});
    EXPECT_EQ(FileText("file_read_string"), "a");
    EXPECT_EQ(FileText("file_readln"), "b\n");
    EXPECT_EQ(FileReal("file_eof"), 1);
    FileCall("file_close");
    ErrorCapture errors;
    FileCall("file_read_string");
    EXPECT_EQ(errors.Last(), "File not opened for reading.");
    FileCall("file_writeln");
    EXPECT_EQ(errors.Last(), "File not opened for writing.");
}

// What each handle built-in answers, as typeof names it, on an open handle
// and on one that is not (or not for that use): the reads then leave the
// result undefined, the opens give -1.
TEST_F(FileBuiltinsTest, FileHandleBuiltinsAnswerInTheKindsOfTheirResults)
{
    if (Code_Function_Find("file_bin_open") < 0) File_RegisterBuiltins();
    const std::string legacy = root + "/kinds.txt";
    // The lowest free handles, which the opens below are handed.
    const double text = FileReal("file_text_open_from_string", {Str("")});
    FileCall("file_text_close", {R(text)});
    const double binary = FileReal("file_bin_open", {Str("kinds/free.bin"), R(1)});
    FileCall("file_bin_close", {R(binary)});
    ErrorCapture errors;
    ConsoleCapture console;
    ExpectResultKindsInOrder(nullptr, {
        {"file_text_open_from_string", {Str("ab\r\n1.5")}, "number"},  // text
        {"file_text_open_from_string", {R(3)}, "number"},              // -1
        {"file_text_read_string", {R(text)}, "string"},
        {"file_text_eoln", {R(text)}, "number"},
        {"file_text_readln", {R(text)}, "string"},
        {"file_text_read_real", {R(text)}, "number"},
        {"file_text_eof", {R(text)}, "number"},
        {"file_text_write_string", {R(text), Str("x")}, "undefined"},
        {"file_text_close", {R(text)}, "undefined"},
        {"file_text_read_string", {R(text)}, "undefined"},
        {"file_text_readln", {R(text)}, "undefined"},
        {"file_text_read_real", {R(text)}, "undefined"},
        {"file_text_eof", {R(text)}, "undefined"},
        {"file_text_eoln", {R(text)}, "undefined"},
        {"file_text_close", {R(40)}, "undefined"},
        {"file_text_open_read", {Str("none.txt")}, "number"},
        {"file_text_open_write", {Str("kinds/w.txt")}, "number"},  // text again
        {"file_text_write_string", {R(text), Str("x")}, "undefined"},
        {"file_text_write_real", {R(text), R(2)}, "undefined"},
        {"file_text_writeln", {R(text)}, "undefined"},
        {"file_text_close", {R(text)}, "undefined"},
        {"file_text_open_append", {Str("kinds/w.txt")}, "number"},
        {"file_text_close", {R(text)}, "undefined"},
        {"file_text_open_read", {Str("kinds/w.txt")}, "number"},
        {"file_text_close", {R(text)}, "undefined"},
        {"file_bin_open", {Str("kinds/b.bin"), R(2)}, "number"},  // binary
        {"file_bin_write_byte", {R(binary), R(65)}, "undefined"},
        {"file_bin_size", {R(binary)}, "number"},
        {"file_bin_position", {R(binary)}, "number"},
        {"file_bin_seek", {R(binary), R(0)}, "undefined"},
        {"file_bin_read_byte", {R(binary)}, "number"},
        {"file_bin_read_byte", {R(binary)}, "number"},  // at the end: 0
        {"file_bin_rewrite", {R(binary)}, "undefined"},
        {"file_bin_close", {R(binary)}, "undefined"},
        {"file_bin_size", {R(binary)}, "undefined"},
        {"file_bin_position", {R(binary)}, "undefined"},
        {"file_bin_read_byte", {R(binary)}, "undefined"},
        {"file_bin_open", {Str("none.bin"), R(0)}, "number"},
        {"file_open_write", {Str(legacy.c_str())}, "undefined"},
        {"file_write_string", {Str("7")}, "undefined"},
        {"file_write_real", {R(2)}, "undefined"},
        {"file_writeln", {}, "undefined"},
        {"file_close", {}, "undefined"},
        {"file_open_append", {Str(legacy.c_str())}, "undefined"},
        {"file_close", {}, "undefined"},
        {"file_open_read", {Str(legacy.c_str())}, "undefined"},
        {"file_read_string", {}, "string"},
        {"file_readln", {}, "string"},
        {"file_read_real", {}, "number"},
        {"file_eof", {}, "number"},
        {"file_close", {}, "undefined"},
        {"file_read_string", {}, "undefined"},
        {"file_readln", {}, "undefined"},
        {"file_read_real", {}, "undefined"},
        {"file_eof", {}, "undefined"},
    });
}

// ---- File system and names ------------------------------------------------------------

TEST_F(FileBuiltinsTest, FilesAndFoldersLiveInTheSaveAreaAndBesideTheProgram)
{
    Write(program + "only_here.txt", "p");
    EXPECT_EQ(FileReal("file_exists", {Str("only_here.txt")}), 1);
    EXPECT_TRUE(FileCall("file_delete", {Str("only_here.txt")}).IsUndefined());
    // Folders whose names differ only in case each hold files of their own:
    // a name in any case finds its file in whichever of them holds it, in the
    // save area as beside the program (only the first folder of the name's
    // case was looked in, and a file in another was missing).
    Write(save + "Case/a.txt", "sa");
    Write(save + "case/b.txt", "sb");
    Write(program + "Kase/c.txt", "pc");
    Write(program + "kase/d.txt", "pd");
    const struct {
        const char* name;
        const char* text;
    } cased[] = {
        {"Case\\b.txt", "sb"}, {"CASE\\A.TXT", "sa"}, {"case\\A.txt", "sa"},
        {"Kase\\d.txt", "pd"}, {"KASE\\C.TXT", "pc"}, {"kase\\C.txt", "pc"},
    };
    for (const auto& c : cased) {
        EXPECT_EQ(FileReal("file_exists", {Str(c.name)}), 1) << c.name;
        const double file = FileReal("file_text_open_read", {Str(c.name)});
        EXPECT_EQ(FileText("file_text_read_string", {R(file)}), c.text) << c.name;
        FileCall("file_text_close", {R(file)});
    }
    // A name that is not there yet (a file about to be written, a listing's
    // mask) goes into the folder its path names, in the case that folder has
    // on disk: the first in name order where folders differ only in case.
    // Mend: taken as given, the path made a folder of its own beside the one
    // there ("Only", "ONLY"), and a listing in another case found nothing.
    Write(save + "Only/a.txt", "o");
    const struct {
        const char* name;     // written by file_text_close
        const char* written;  // where it is then, in the save area
        std::set<std::string> listed;  // what file_find lists of the folder's *.txt, in the name's case
    } unseen[] = {
        {"ONLY\\new.txt", "Only/new.txt", {"a.txt", "new.txt"}},
        {"only\\deeper\\new.txt", "Only/deeper/new.txt", {"new.txt"}},
        {"CASE\\new.txt", "Case/new.txt", {"a.txt", "new.txt"}},
    };
    for (const auto& u : unseen) {
        const double file = FileReal("file_text_open_write", {Str(u.name)});
        FileCall("file_text_write_string", {R(file), Str("n")});
        FileCall("file_text_close", {R(file)});
        EXPECT_EQ(Read(save + u.written), "n") << u.name;
        const std::string name = u.name, folder = name.substr(0, name.rfind('\\'));
        std::set<std::string> listed;
        for (std::string n = FileText("file_find_first", {Str((folder + "\\*.txt").c_str()), R(0)}); !n.empty();
             n = FileText("file_find_next"))
            listed.insert(n);
        FileCall("file_find_close");
        EXPECT_EQ(listed, u.listed) << u.name;
    }
    for (const char* made : {"ONLY", "only", "CASE"}) EXPECT_FALSE(Directory_Exists((save + made).c_str())) << made;
    EXPECT_EQ(Read(program + "only_here.txt"), "p");

    EXPECT_EQ(FileReal("file_copy", {Str("only_here.txt"), Str("deep/copy.txt")}), 0);
    EXPECT_EQ(Read(save + "deep/copy.txt"), "p");
    // Copied onto itself, a file keeps its bytes.
    EXPECT_EQ(FileReal("file_copy", {Str("deep/copy.txt"), Str("deep/copy.txt")}), 0);
    EXPECT_EQ(Read(save + "deep/copy.txt"), "p");
    EXPECT_EQ(FileReal("file_rename", {Str("deep/copy.txt"), Str("deep/moved.txt")}), 1);
    EXPECT_EQ(FileReal("file_exists", {Str("deep/copy.txt")}), 0);
    EXPECT_EQ(FileReal("file_delete", {Str("deep/moved.txt")}), 1);
    {
        ConsoleCapture console;
        EXPECT_EQ(FileReal("file_copy", {Str("none.txt"), Str("x.txt")}), -1);
        EXPECT_EQ(console.text, "Unable to open source file none.txt\n");
    }

    EXPECT_EQ(FileReal("directory_create", {Str("saves/a/b")}), 1);
    EXPECT_EQ(FileReal("directory_create", {Str("saves/a/b")}), 1);
    EXPECT_TRUE(Directory_Exists((save + "saves/a/b").c_str()));
    EXPECT_EQ(FileReal("directory_exists", {Str("saves/a")}), 1);
    Write(save + "saves/a/b/f.txt", "f");
    FileCall("directory_destroy", {Str("saves")});
    EXPECT_EQ(FileReal("directory_exists", {Str("saves")}), 0);
    // Never the save area itself, whatever name maps onto it.
    Write(save + "kept.sav", "k");
    for (const std::string& name : {std::string(""), std::string("."), std::string("./"), std::string("x/.."),
                                    save, save.substr(0, save.size() - 1), save + "x/.."}) {
        FileCall("directory_destroy", {Str(name.c_str())});
        EXPECT_EQ(Read(save + "kept.sav"), "k") << '"' << name << '"';
    }

    Write(save + "find/a.txt", "s");
    Write(program + "find/a.txt", "p");
    Write(program + "find/b.TXT", "p");
    Write(program + "find/c.ini", "p");
    EXPECT_EQ(FileText("file_find_first", {Str("find/*.txt"), R(0)}), "a.txt");
    EXPECT_EQ(FileText("file_find_next"), "b.TXT");
    EXPECT_EQ(FileText("file_find_next"), "");
    EXPECT_EQ(FileText("file_find_next"), "");
    FileCall("file_find_close");
    EXPECT_EQ(FileText("file_find_next"), "");
    EXPECT_EQ(FileText("file_find_first", {Str("*.none"), R(0)}), "");
    EXPECT_EQ(FileReal("file_attributes", {Str("find/a.txt"), R(0)}), 0);
    Write(save + "find/.locked", "r");
    chmod((save + "find/.locked").c_str(), 0444);
    EXPECT_EQ(FileReal("file_attributes", {Str("find/.locked"), R(0)}), 3);  // hidden, read-only
    EXPECT_EQ(FileReal("file_attributes", {Str("nothing"), R(0)}), 0);
    // A search for files of the archive mark finds none; one for read-only files only those.
    auto found = [](double filter) {
        std::set<std::string> names;
        for (std::string n = FileText("file_find_first", {Str("find/*"), R(filter)}); !n.empty();
             n = FileText("file_find_next"))
            names.insert(n);
        FileCall("file_find_close");
        return names;
    };
    EXPECT_EQ(found(32), std::set<std::string>{});
    EXPECT_EQ(found(1), std::set<std::string>{".locked"});
}

// file_find_first reads its mask as the listing of the platform the games
// were made for does: "*.*" is every name, a dot or none; "*." the names
// without a dot; a '?' before a dot may stand for no character; "x.*" is x
// too; '[' is a plain character. Case does not matter, beyond ASCII too, and
// a '?' stands for a letter of several UTF-8 bytes (they found nothing).
TEST_F(FileBuiltinsTest, FileFindReadsTheMaskAsTheOriginalPlatformsListingDoes)
{
    for (const char* name : {"README", "slot", "slot.sav", "a.txt", "b.TXT", "notes.old.txt", "[1].txt", "1.txt",
                             "file.txt", "file12.txt", "caf\xc3\xa9.txt"})
        Write(save + "masks/" + name, "x");
    const struct {
        const char* mask;
        std::set<std::string> listed;
    } cases[] = {
        {"*.*", {"README", "slot", "slot.sav", "a.txt", "b.TXT", "notes.old.txt", "[1].txt", "1.txt", "file.txt",
                 "file12.txt", "caf\xc3\xa9.txt"}},
        {"*", {"README", "slot", "slot.sav", "a.txt", "b.TXT", "notes.old.txt", "[1].txt", "1.txt", "file.txt",
               "file12.txt", "caf\xc3\xa9.txt"}},
        {"*.", {"README", "slot"}},
        {"*.txt", {"a.txt", "b.TXT", "notes.old.txt", "[1].txt", "1.txt", "file.txt", "file12.txt", "caf\xc3\xa9.txt"}},
        {"SLOT.*", {"slot", "slot.sav"}},
        {"file??.txt", {"file.txt", "file12.txt"}},
        {"[1].txt", {"[1].txt"}},
        {"*.old.*", {"notes.old.txt"}},
        {"caf?.txt", {"caf\xc3\xa9.txt"}},
        {"CAF\xc3\x89.TXT", {"caf\xc3\xa9.txt"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> listed;
        for (std::string n = FileText("file_find_first", {Str((std::string("masks\\") + c.mask).c_str()), R(0)});
             !n.empty(); n = FileText("file_find_next"))
            listed.insert(n);
        FileCall("file_find_close");
        EXPECT_EQ(listed, c.listed) << c.mask;
    }
    // The save area claimed, as at start-up: the one-copy guard's lock is no
    // file of the game's, listed or reached by any name (it was ".lock", and
    // a game listing or deleting its saves found it; deleted, a second copy
    // saved beside the first).
    ASSERT_TRUE(SaveArea_Claim());
    Write(save + "top.sav", "x");
    Write(save + ".hidden", "x");
    const struct {
        const char* mask;
        std::set<std::string> listed;
    } top[] = {{"*.*", {"top.sav", ".hidden"}}, {"*", {"top.sav", ".hidden"}}, {".*", {".hidden"}}};
    for (const auto& c : top) {
        std::set<std::string> listed;
        for (std::string n = FileText("file_find_first", {Str(c.mask), R(0)}); !n.empty(); n = FileText("file_find_next"))
            listed.insert(n);
        FileCall("file_find_close");
        EXPECT_EQ(listed, c.listed) << c.mask;
    }
    for (const std::string& name : {std::string(".lock"), std::string(".LOCK"), std::string("./.lock"),
                                    std::string("masks\\..\\.lock"), save + ".lock", save + "./.lock"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileReal("file_exists", {Str(name.c_str())}), 0);
        EXPECT_NE(FileReal("file_delete", {Str(name.c_str())}), 1);
        ConsoleCapture console;  // the failed open is said there
        EXPECT_EQ(FileReal("file_text_open_read", {Str(name.c_str())}), -1);
    }
    // Whatever the game did, another copy is still told the folder is held.
    std::string claim;
    EXPECT_TRUE(RunInChild([] { return std::string(SaveArea_Claim() ? "claimed" : "held elsewhere"); }, claim));
    EXPECT_EQ(claim, "held elsewhere");
    SaveArea_Release();
}

// A name in another case is found as the file on disk only below the place
// it is read in, the save area or a folder the game listed for its saves.
// Mend: the match ran from the top of the disk, so a name missing there went
// on to the folder beside it whose name differs only in case ("SAVE/" beside
// the save area "save/", "MODS/" beside the listed "mods/"): a file outside
// every place a script may name was found, and a new one written there.
TEST_F(FileBuiltinsTest, ANameInAnotherCaseIsFoundOnlyBelowItsArea)
{
    Write(save + "Inside/a.txt", "in");
    Write(root + "/SAVE/other.txt", "beside the save area");
    Write(root + "/SAVE/made/kept.txt", "k");
    Write(root + "/SAVE/listing/f.txt", "l");
    const std::string mods = root + "/mods/", beside = root + "/MODS/";
    Directory_CreateRecursive(mods.c_str());
    Path_AddToWhitelist(&WriteWhitelist, mods.c_str(), true);  // as buffer_async_group_option("temprloc") lists it
    Write(beside + "x.txt", "beside the listed folder");
    Write(beside + "deep/kept.txt", "k");
    Write(mods + "Y.txt", "listed");
    const struct {
        std::string name;
        double exists;
        const char* text;  // file_text_read_string's first line when it exists
    } read[] = {
        {"INSIDE\\A.TXT", 1, "in"},
        {"other.txt", 0, ""},
        {"OTHER.TXT", 0, ""},
        {mods + "y.txt", 1, "listed"},
        {mods + "x.txt", 0, ""},
    };
    for (const auto& r : read) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FileReal("file_exists", {Str(r.name.c_str())}), r.exists);
        ConsoleCapture console;  // the failed open is said there
        const double file = FileReal("file_text_open_read", {Str(r.name.c_str())});
        EXPECT_EQ(file >= 0, r.exists == 1);
        if (file < 0) continue;
        EXPECT_EQ(FileText("file_text_read_string", {R(file)}), r.text);
        FileCall("file_text_close", {R(file)});
    }
    EXPECT_EQ(FileReal("directory_exists", {Str("listing")}), 0);
    EXPECT_EQ(FileText("file_find_first", {Str("listing\\*.txt"), R(0)}), "");
    FileCall("file_find_close");
    // A new file goes below the area, into a folder of the name given.
    const struct {
        std::string name;
        std::string written;
    } write[] = {
        {"made\\new.txt", save + "made/new.txt"},
        {mods + "deep/new.txt", mods + "deep/new.txt"},
    };
    for (const auto& w : write) {
        SCOPED_TRACE(w.name);
        const double file = FileReal("file_text_open_write", {Str(w.name.c_str())});
        FileCall("file_text_write_string", {R(file), Str("n")});
        FileCall("file_text_close", {R(file)});
        EXPECT_EQ(Read(w.written), "n");
    }
    EXPECT_EQ(Read(root + "/SAVE/made/new.txt"), "<missing>");
    EXPECT_EQ(Read(beside + "deep/new.txt"), "<missing>");
}

// The attribute bits of a file are the ones it has: a hidden read-only file
// gives 3 (hidden 2, read-only 1), with no archive bit beside them.
TEST_F(FileBuiltinsTest, AHiddenReadOnlyFileHasTheAttributesThree)
{
    Write(save + "attr/.locked", "r");
    chmod((save + "attr/.locked").c_str(), 0444);
    EXPECT_EQ(FileReal("file_attributes", {Str("attr/.locked"), R(0)}), 3);
}

// file_copy, case by case: the source is looked up, then the destination's
// folders are made (also when the source is missing), and the source is
// copied a block at a time. Names refused for the save area say so in that
// order. (The destination's refusal came before the source's.)
TEST_F(FileBuiltinsTest, FileCopyMakesTheDestinationsFoldersFirstAndCopiesEveryBlock)
{
    std::string blocks(10000, 0);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = char(i * 7 + i / 4096);
    Write(program + "blocks.bin", blocks);
    Directory_CreateRecursive((save + "a_folder").c_str());
    // A read-only file is not written over where opening it for writing
    // fails (the superuser may write it).
    Write(save + "kept.txt", "kept");
    ASSERT_EQ(chmod((save + "kept.txt").c_str(), 0444), 0);
    const bool mayWriteKept = access((save + "kept.txt").c_str(), W_OK) == 0;
    struct Case {
        const char* source;
        const char* destination;
        double result;
        const char* console;
        const char* copied;  // the destination's path in the save area, which holds the blocks afterwards
        const char* folder;  // a folder that exists afterwards
    };
    const Case cases[] = {
        {"blocks.bin", "copies/blocks.bin", 0, "", "copies/blocks.bin", "copies"},
        // Mend: onto itself a file keeps its bytes (opened for writing first, it would be emptied).
        {"copies/blocks.bin", "copies/blocks.bin", 0, "", "copies/blocks.bin", "copies"},
        {"none.txt", "made/x.txt", -1, "Unable to open source file none.txt\n", nullptr, "made"},
        {"none.txt", "/proc/no_save/x.txt", -1,
         "Error! not allowing save with filename '/proc/no_save/x.txt'\nUnable to open source file none.txt\n",
         nullptr, nullptr},
        {"blocks.bin", "a_folder", -1, "Unable to open destination file a_folder\n", nullptr, "a_folder"},
        mayWriteKept ? Case{"blocks.bin", "kept.txt", 0, "", "kept.txt", nullptr}
                     : Case{"blocks.bin", "kept.txt", -1, "Unable to open destination file kept.txt\n", nullptr, nullptr},
        {"/proc/none/src.txt", "/proc/no_save/x.txt", -1,
         "Error! not allowing save with filename '/proc/none/src.txt'\n"
         "Error! not allowing save with filename '/proc/no_save/x.txt'\n"
         "Unable to open source file /proc/none/src.txt\n",
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(FileReal("file_copy", {Str(c.source), Str(c.destination)}), c.result) << c.destination;
        EXPECT_EQ(console.text, c.console) << c.destination;
        if (c.copied) {
            const std::string copied = Read(save + c.copied);
            EXPECT_TRUE(copied == blocks) << c.destination << ": " << copied.size() << " bytes";
        }
        if (c.folder) {
            EXPECT_TRUE(Directory_Exists((save + c.folder).c_str())) << c.destination;
        }
    }
    if (!mayWriteKept) {
        EXPECT_TRUE(Read(save + "kept.txt") == "kept");
    }
    EXPECT_EQ(FileReal("file_attributes", {Str("kept.txt"), Value_Real(0)}), 1);  // still read-only
}

// The ways a script writes a whole file, each writing "copied" to a name of
// the save area (the program's source.txt holds it for file_copy), and
// whether the write says it succeeded.
struct WholeFileWrite {
    const char* path;
    std::function<bool(const char* name)> write;
};
const std::vector<WholeFileWrite>& WholeFileWrites()
{
    static const std::vector<WholeFileWrite> writes = {
        {"file_copy", [](const char* name) { return FileReal("file_copy", {Str("source.txt"), Str(name)}) == 0; }},
        {"file_text_close",
         [](const char* name) {
             const double file = FileReal("file_text_open_write", {Str(name)});
             FileCall("file_text_write_string", {R(file), Str("copied")});
             FileCall("file_text_close", {R(file)});
             return true;
         }},
        {"ini_close",
         [](const char* name) {
             FileCall("ini_open", {Str(name)});
             FileCall("ini_write_string", {Str("s"), Str("k"), Str("copied")});
             FileCall("ini_close");
             return true;
         }},
        {"buffer_save",
         [](const char* name) {
             const int32_t buffer = Buffer_Create(6, BUFFER_FIXED, 1);
             for (const char c : std::string("copied")) {
                 const RValue byte = Value_Real(c);
                 Buffer_WriteValue(buffer, 1, &byte);  // buffer_u8
             }
             CallInGroup(Buffer_Manager_Register, "buffer_save", {R(buffer), Str(name)});
             Buffer_Free(buffer);
             return true;
         }},
    };
    return writes;
}

// A file written onto a symbolic link is written through the link into the
// file at the end of its chain of links, as opening the link for writing
// does: the link stays, its target gets the bytes. A link to nothing makes
// its target (in a folder that exists; the target's folders are not made),
// and a chain that never ends is no file to write. Mend: every write renamed
// a new file onto the name, which put a plain file in place of the link and
// left its target as it was. A row per way a script writes a whole file.
TEST_F(FileBuiltinsTest, AFileWrittenOntoALinkIsWrittenIntoItsTarget)
{
    const std::string elsewhere = ReadyForWholeFileWrites();
    const struct {
        const char* what;
        std::string target;  // the file at the end of the chain
        std::vector<std::pair<std::string, std::string>> chain;  // each link of the save area and what it holds
        bool written;
    } links[] = {
        {"a link", elsewhere + "kept.txt", {{"link.txt", elsewhere + "kept.txt"}}, true},
        {"a chain, relative",
         elsewhere + "chained.txt",
         {{"link.txt", "next.txt"}, {"next.txt", "../elsewhere/chained.txt"}},
         true},
        {"a link to nothing", elsewhere + "new.txt", {{"link.txt", elsewhere + "new.txt"}}, true},
        {"a link into a missing folder", elsewhere + "none/new.txt", {{"link.txt", elsewhere + "none/new.txt"}}, false},
        {"a loop", "", {{"link.txt", "loop.txt"}, {"loop.txt", "link.txt"}}, false},
    };
    for (const WholeFileWrite& path : WholeFileWrites()) {
        // file_copy on every link above (it says whether it wrote), the others on the first alone
        const bool everyLink = std::string(path.path) == "file_copy";
        for (const auto& link : links) {
            if (!everyLink && &link != &links[0]) continue;
            SCOPED_TRACE(std::string(path.path) + ", " + link.what);
            const bool made = std::string(link.what) == "a link" || std::string(link.what) == "a chain, relative";
            if (made) Write(link.target, "old");
            for (const auto& [name, holds] : link.chain)
                ASSERT_EQ(symlink(holds.c_str(), (save + name).c_str()), 0) << name;
            ConsoleCapture console;
            EXPECT_EQ(path.write("link.txt"), link.written);
            struct stat st;
            ASSERT_EQ(lstat((save + "link.txt").c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
            const std::string target = link.target.empty() ? "" : Read(link.target);
            if (link.written)
                EXPECT_NE(target.find("copied"), std::string::npos) << target;
            else
                EXPECT_EQ(console.text, "Unable to open destination file link.txt\n");
            EXPECT_FALSE(Directory_Exists((elsewhere + "none").c_str()));
            for (const auto& entry : link.chain) unlink((save + entry.first).c_str());
            if (!link.target.empty()) unlink(link.target.c_str());
        }
    }
}

// A whole file written over one that exists keeps that file's permissions,
// as writing into it does: a private save stays private, plain or behind a
// link. A read-only file (as file_attributes reads it) is written exactly
// when the program may write it, as opening it for writing asks: not by its
// owner, by the superuser. Mend: the new file that replaces the old one took
// the permissions of a plain new file (0600 became 0644), and a read-only
// file was replaced like any other, made writable.
TEST_F(FileBuiltinsTest, AWholeFileWrittenOverOneKeepsItsPermissions)
{
    const std::string elsewhere = ReadyForWholeFileWrites();
    // Whether the program may write a file no one may write (the superuser may).
    Write(save + "probe.txt", "");
    ASSERT_EQ(chmod((save + "probe.txt").c_str(), 0444), 0);
    const bool superuser = access((save + "probe.txt").c_str(), W_OK) == 0;
    unlink((save + "probe.txt").c_str());
    const struct {
        const char* what;
        mode_t mode;
        bool behindALink;
        bool written;
    } files[] = {
        {"a private file", 0600, false, true},
        {"a link to a file its group reads", 0640, true, true},
        {"a read-only file", 0444, false, superuser},
        {"a link to a read-only file", 0444, true, superuser},
    };
    auto modeOf = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
    };
    for (const WholeFileWrite& path : WholeFileWrites())
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(path.path) + ", " + file.what);
            const std::string target = file.behindALink ? elsewhere + "kept.txt" : save + "file.txt";
            Write(target, "old");
            ASSERT_EQ(chmod(target.c_str(), file.mode), 0);
            if (file.behindALink) {
                ASSERT_EQ(symlink(target.c_str(), (save + "file.txt").c_str()), 0);
            }
            ConsoleCapture console;
            const bool said = path.write("file.txt");
            if (std::string(path.path) == "file_copy") {
                EXPECT_EQ(said, file.written);
            }
            EXPECT_EQ(modeOf(target), file.mode);
            const std::string now = Read(target);
            if (file.written) {
                EXPECT_NE(now.find("copied"), std::string::npos) << now;
            } else {
                EXPECT_EQ(now, "old");
            }
            chmod(target.c_str(), 0644);
            unlink(target.c_str());
            if (file.behindALink) unlink((save + "file.txt").c_str());
        }
}

// Runs a whole-file write of "name" in a child that is another user (nobody,
// 65534); what it said ("1" or "0"), or "" when the child could not become
// that user or did not end.
std::string WriteAsAnotherUser(const WholeFileWrite& path, const char* name)
{
    std::string said;
    const bool ran = RunInChild(
        [&] {
            if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                setresuid(65534, 65534, 65534) != 0)
                return std::string("no user");
            ConsoleCapture console;
            return std::string(path.write(name) ? "1" : "0");
        },
        said);
    return ran && (said == "1" || said == "0") ? said : "";
}

// A whole file is written wherever opening it for writing ("wb") would write
// it, and keeps what writing into it keeps: where the new file cannot be made
// beside it (a folder the player may not write, behind a link or not) or its
// owner cannot be kept, it is written in place. Mend: such a save was not
// written, or was replaced by a file of the writer's own (another user's save
// became the writer's). A file the player may not write is never written,
// also in a folder it may write (the replacing rename would have replaced
// it). A file with a second name is still replaced, so that the copy kept
// under it (a damaged save kept aside) keeps its bytes, where "wb" would write
// into both.
// The rows of another user run when the test is the superuser, who makes the
// other user's files; otherwise they are skipped.
TEST_F(FileBuiltinsTest, AWholeFileIsWrittenWhereOpeningItWouldWriteIt)
{
    const std::string elsewhere = ReadyForWholeFileWrites();
    const bool superuser = geteuid() == 0;
    constexpr uid_t Nobody = 65534;
    // The other user finds its way to every folder of the test.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    auto own = [](const std::string& path, uid_t user, mode_t mode) {
        ASSERT_EQ(chown(path.c_str(), user, user), 0) << path;
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    };
    const struct Row {
        const char* what;
        bool asAnotherUser;                                // written by nobody (the test as the superuser)
        const char* name;                                  // the name written
        std::function<std::string()> make;                 // makes the files; the file the bytes reach
        bool written;
        uid_t owner;                                       // the file's owner afterwards
        mode_t mode;                                       // and its permissions
        const char* secondName;                            // a second name in the save area, which keeps "old"
    } rows[] = {
        {"a link to the player's file in a folder it may not write", true, "file.txt",
         [&] {
             Directory_CreateRecursive((elsewhere + "locked").c_str());
             const std::string file = elsewhere + "locked/save.txt";
             Write(file, "old");
             own(file, Nobody, 0644);
             own(elsewhere + "locked", 0, 0755);
             EXPECT_EQ(symlink(file.c_str(), (save + "file.txt").c_str()), 0);
             return file;
         },
         true, Nobody, 0644, nullptr},
        {"the player's file in a folder it may not write", true, "locked/file.txt",
         [&] {
             const std::string file = save + "locked/file.txt";
             Write(file, "old");
             own(file, Nobody, 0600);
             own(save + "locked", 0, 0755);
             return file;
         },
         true, Nobody, 0600, nullptr},
        {"another user's file the player may write (0466)", true, "file.txt",
         [&] {
             const std::string file = save + "file.txt";
             Write(file, "old");
             own(file, 0, 0466);
             own(save, Nobody, 0755);
             return file;
         },
         true, 0, 0466, nullptr},
        {"another user's file the player may not write", true, "file.txt",
         [&] {
             const std::string file = save + "file.txt";
             Write(file, "old");
             own(file, 0, 0644);
             own(save, Nobody, 0755);
             return file;
         },
         false, 0, 0644, nullptr},
        {"another user's file, written by the superuser", false, "file.txt",
         [&] {
             const std::string file = save + "file.txt";
             Write(file, "old");
             own(file, Nobody, 0640);
             return file;
         },
         true, Nobody, 0640, nullptr},
        // The kept copy outweighs the owner: the file replaced is the writer's.
        {"another user's file with a second name (a kept copy)", true, "file.txt",
         [&] {
             const std::string file = save + "file.txt";
             Write(file, "old");
             own(file, 0, 0466);
             EXPECT_EQ(link(file.c_str(), (save + "second.txt").c_str()), 0);
             own(save, Nobody, 0755);
             return file;
         },
         true, Nobody, 0466, "second.txt"},
        // Where the owner can be given back (the superuser), it is, and the
        // kept copy still keeps its bytes.
        {"another user's file with a second name, written by the superuser", false, "file.txt",
         [&] {
             const std::string file = save + "file.txt";
             Write(file, "old");
             own(file, Nobody, 0644);
             EXPECT_EQ(link(file.c_str(), (save + "second.txt").c_str()), 0);
             return file;
         },
         true, Nobody, 0644, "second.txt"},
        {"a file with a second name (a kept copy)", false, "file.txt",
         [&] {
             const std::string file = save + "file.txt";
             Write(file, "old");
             EXPECT_EQ(link(file.c_str(), (save + "second.txt").c_str()), 0);
             return file;
         },
         true, geteuid(), 0644, "second.txt"},
    };
    for (const WholeFileWrite& path : WholeFileWrites())
        for (const Row& row : rows) {
            // Another user's files are made by the superuser alone.
            if ((row.asAnotherUser || row.owner != geteuid()) && !superuser) continue;
            SCOPED_TRACE(std::string(path.path) + ", " + row.what);
            std::filesystem::remove_all(save);
            std::filesystem::remove_all(elsewhere);
            Directory_CreateRecursive(save.c_str());
            Directory_CreateRecursive(elsewhere.c_str());
            const std::string target = row.make();
            if (testing::Test::HasFatalFailure()) return;
            std::string said;
            if (row.asAnotherUser) {
                said = WriteAsAnotherUser(path, row.name);
                ASSERT_NE(said, "") << "the write as another user did not run";
            } else {
                ConsoleCapture console;
                said = path.write(row.name) ? "1" : "0";
            }
            if (std::string(path.path) == "file_copy") {
                EXPECT_EQ(said, row.written ? "1" : "0");
            }
            const std::string now = Read(target);
            if (row.written)
                EXPECT_NE(now.find("copied"), std::string::npos) << now;
            else
                EXPECT_EQ(now, "old");
            if (row.secondName) {
                EXPECT_EQ(Read(save + row.secondName), "old");
            }
            struct stat st;
            ASSERT_EQ(lstat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, row.owner);
            EXPECT_EQ(st.st_mode & 07777, row.mode);
            struct stat name;
            ASSERT_EQ(lstat((save + row.name).c_str(), &name), 0);
            EXPECT_EQ(S_ISLNK(name.st_mode), target.rfind(save, 0) != 0) << "the link was replaced";
            // No temporary is left beside any file.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                EXPECT_FALSE(File_IsWriteTemporaryName(entry.path().filename().c_str())) << entry.path();
        }
    // Written in place, a file copied onto itself keeps its bytes too, as a
    // replaced one does (emptied first, it would have none to copy).
    if (superuser) {
        std::filesystem::remove_all(save);
        const std::string file = save + "locked/self.txt";
        Write(file, "its own bytes");
        own(file, Nobody, 0644);
        own(save + "locked", 0, 0755);
        std::string said;
        ASSERT_TRUE(RunInChild(
            [] {
                if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                    setresuid(65534, 65534, 65534) != 0)
                    return std::string("no user");
                ConsoleCapture console;
                return std::to_string(int(FileReal("file_copy", {Str("locked/self.txt"), Str("locked/self.txt")})));
            },
            said));
        EXPECT_EQ(said, "0");
        EXPECT_EQ(Read(file), "its own bytes");
    }
    std::filesystem::remove_all(save);
}

// In a child that may write only 64 KiB to a file: copies the file, with the
// console's lines on the error stream, and ends with 0.
void CopyWritingAtMost64KiB(const char* source, const char* destination)
{
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the child
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = 64 << 10;
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) std::_Exit(3);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    FileCall("file_copy", {Str(source), Str(destination)});
    std::_Exit(0);
}

// A file of 2 GiB or more is copied as any other, a block at a time; read
// whole it would be refused for its size. The row's child may write only
// 64 KiB, so nothing of the size is written for real: the copy reads the
// source and ends at the destination's limit.
TEST_F(FileBuiltinsTest, FileCopyTakesASourceOf2GiBAndMore)
{
    Write(save + "large.bin", "");
    ASSERT_EQ(truncate((save + "large.bin").c_str(), off_t(0x80000000)), 0);
    EXPECT_EXIT(CopyWritingAtMost64KiB("large.bin", "large_copy.bin"), testing::ExitedWithCode(0),
                "Unable to open destination file large_copy.bin");
    unlink((save + "large.bin").c_str());
}

// What the file-system, file-name, program and environment built-ins answer,
// as typeof names it: a name found nowhere leaves the result of a deletion or
// a renaming undefined; every file-name answer is a string, also for a
// missing text (a string without payload, which the text getter takes
// silently).
TEST_F(FileBuiltinsTest, FileSystemAndNameBuiltinsAnswerInTheKindsOfTheirResults)
{
    if (Code_Function_Find("file_exists") < 0) File_RegisterBuiltins();
    Write(save + "kinds/a.txt", "a");
    ConsoleCapture console;
    const auto missing = [] {
        RValue v = Value_Undefined();
        v.kind = VALUE_STRING;
        v.str = nullptr;
        return v;
    };
    ExpectResultKindsInOrder(nullptr, {
        {"file_exists", {Str("kinds/a.txt")}, "number"},
        {"file_exists", {Str("kinds/none.txt")}, "number"},
        {"file_copy", {Str("kinds/a.txt"), Str("kinds/b.txt")}, "number"},
        {"file_copy", {Str("kinds/none.txt"), Str("kinds/c.txt")}, "number"},
        {"file_rename", {Str("kinds/b.txt"), Str("kinds/c.txt")}, "number"},
        {"file_rename", {Str("kinds/b.txt"), Str("kinds/d.txt")}, "undefined"},
        {"file_delete", {Str("kinds/c.txt")}, "number"},
        {"file_delete", {Str("kinds/c.txt")}, "undefined"},
        {"directory_exists", {Str("kinds")}, "number"},
        {"directory_create", {Str("kinds/sub")}, "number"},
        {"directory_destroy", {Str("kinds/sub")}, "undefined"},
        {"file_find_first", {Str("kinds/*.txt"), R(0)}, "string"},
        {"file_find_next", {}, "string"},
        {"file_find_close", {}, "undefined"},
        {"file_find_first", {Str("kinds/*.none"), R(0)}, "string"},
        {"file_attributes", {Str("kinds/a.txt"), R(0)}, "number"},
        {"filename_name", {Str("C:\\a\\b.ini")}, "string"},
        {"filename_name", {missing()}, "string"},
        {"filename_path", {Str("C:\\a\\b.ini")}, "string"},
        {"filename_dir", {Str("C:\\a\\b.ini")}, "string"},
        {"filename_drive", {Str("b.ini")}, "string"},
        {"filename_drive", {missing()}, "string"},
        {"filename_ext", {Str("b")}, "string"},
        {"filename_ext", {missing()}, "string"},
        {"filename_change_ext", {Str("b.dat"), Str(".ini")}, "string"},
        {"filename_change_ext", {missing(), Str(".ini")}, "string"},
        {"execute_shell", {missing(), Str("")}, "number"},
        {"parameter_count", {}, "number"},
        {"parameter_string", {R(0)}, "string"},
        {"parameter_string", {R(1000)}, "string"},
        {"environment_get_variable", {Str("LAWNSIEGE_NO_SUCH_VARIABLE")}, "string"},
        {"environment_get_variable", {missing()}, "string"},
    });
}

// A relative name of that many bytes: folders of 200 characters and a file
// name, each part within the system's 255.
std::string LongName(size_t length, const char* file)
{
    std::string name;
    while (name.size() + 201 + 64 < length) name += std::string(200, 'd') + "/";
    name += std::string(length - name.size() - std::strlen(file), 'e');
    return name + file;
}

// Names whose save-area paths pass 1024 bytes, built-in by built-in. Up to
// the whole-file functions' 2048 bytes a file is opened, written, read,
// renamed, found and listed; a folder, a search mask or a new name goes
// straight to the system and takes up to its 4096; a file handle whose path
// the whole-file functions could not write at its close is refused at once.
TEST_F(FileBuiltinsTest, LongPathsWorkAsFarAsTheLayerBelowTakesThem)
{
    struct Row {
        const char* builtin;
        std::string (*run)(const std::string& save, const std::string& name);
        const char* underFileLimit;   // a 1500-byte name: its path about 1540 bytes
        const char* underSystemLimit;  // a 3000-byte name
    };
    // Puts a file of the text at the name's path in the save area.
    static auto put = [](const std::string& save, const std::string& name, const std::string& text) {
        const std::string path = save + name;
        Directory_CreateRecursive(path.substr(0, path.rfind('/')).c_str());
        std::ofstream(path, std::ios::binary) << text;
    };
    const Row rows[] = {
        {"file_text_open_write",
         [](const std::string& save, const std::string& name) {
             const double h = FileReal("file_text_open_write", {Str(name.c_str())});
             if (h < 0) return std::string("refused");
             FileCall("file_text_write_string", {R(h), Str("w")});
             FileCall("file_text_close", {R(h)});
             return Read(save + name);
         },
         "w", "refused"},
        {"file_text_open_read",
         [](const std::string& save, const std::string& name) {
             put(save, name, "line");
             const double h = FileReal("file_text_open_read", {Str(name.c_str())});
             if (h < 0) return std::string("refused");
             std::string line = FileText("file_text_read_string", {R(h)});
             FileCall("file_text_close", {R(h)});
             return line;
         },
         "line", "refused"},
        {"file_text_open_append",
         [](const std::string& save, const std::string& name) {
             put(save, name, "a");
             const double h = FileReal("file_text_open_append", {Str(name.c_str())});
             if (h < 0) return std::string("refused");
             FileCall("file_text_write_string", {R(h), Str("b")});
             FileCall("file_text_close", {R(h)});
             return Read(save + name);
         },
         "ab", "refused"},
        {"file_bin_open (1)",
         [](const std::string& save, const std::string& name) {
             const double h = FileReal("file_bin_open", {Str(name.c_str()), R(1)});
             if (h < 0) return std::string("refused");
             FileCall("file_bin_write_byte", {R(h), R(65)});
             FileCall("file_bin_close", {R(h)});
             return Read(save + name);
         },
         "A", "refused"},
        {"file_bin_open (0)",
         [](const std::string& save, const std::string& name) {
             put(save, name, "B");
             const double h = FileReal("file_bin_open", {Str(name.c_str()), R(0)});
             if (h < 0) return std::string("refused");
             const double byte = FileReal("file_bin_read_byte", {R(h)});
             FileCall("file_bin_close", {R(h)});
             return std::to_string(int(byte));
         },
         "66", "refused"},
        {"file_exists",
         [](const std::string& save, const std::string& name) {
             put(save, name, "x");
             return std::to_string(int(FileReal("file_exists", {Str(name.c_str())})));
         },
         "1", "0"},
        {"file_attributes",
         [](const std::string& save, const std::string& name) {
             put(save, name, "x");
             chmod((save + name).c_str(), 0444);
             return std::to_string(int(FileReal("file_attributes", {Str(name.c_str()), R(0)})));
         },
         "1", "0"},
        {"file_rename",
         [](const std::string& save, const std::string& name) {
             put(save, "short.txt", "moved");
             Directory_CreateRecursive((save + name.substr(0, name.rfind('/'))).c_str());
             const double renamed = FileReal("file_rename", {Str("short.txt"), Str(name.c_str())});
             return std::to_string(int(renamed)) + " " + Read(save + name);
         },
         "1 moved", "1 moved"},
        {"directory_create, directory_exists, directory_destroy",
         [](const std::string& save, const std::string& name) {
             const double made = FileReal("directory_create", {Str(name.c_str())});
             const bool there = Directory_Exists((save + name).c_str());
             const double exists = FileReal("directory_exists", {Str(name.c_str())});
             FileCall("directory_destroy", {Str(name.c_str())});
             return std::to_string(int(made)) + std::to_string(int(there)) + std::to_string(int(exists)) +
                    std::to_string(int(Directory_Exists((save + name).c_str())));
         },
         "1110", "1110"},
        {"file_find_first",
         [](const std::string& save, const std::string& name) {
             put(save, name, "x");
             const std::string mask = name.substr(0, name.rfind('/')) + "/*.txt";
             std::string found = FileText("file_find_first", {Str(mask.c_str()), R(0)});
             FileCall("file_find_close");
             return found.size() > 8 ? found.substr(found.size() - 8) : found;
         },
         "long.txt", "long.txt"},
    };
    for (const Row& row : rows) {
        for (const size_t length : {size_t(1500), size_t(3000)}) {
            SCOPED_TRACE(std::string(row.builtin) + ", a name of " + std::to_string(length) + " bytes");
            Directory_DeleteTree(save.c_str());
            Directory_CreateRecursive(save.c_str());
            ConsoleCapture console;
            ErrorCapture errors;
            EXPECT_EQ(row.run(save, LongName(length, "long.txt")),
                      length == 1500 ? row.underFileLimit : row.underSystemLimit);
        }
    }
}

// A name that climbs back with ".." parts names a short path however long
// its text: it is resolved whole, never cut first (cut, it named another
// file in the same folder, or the folder itself). Built-in by built-in.
TEST_F(FileBuiltinsTest, ANameThatClimbsBackIsResolvedWholeHoweverLong)
{
    std::string name = "keep/";
    for (int i = 0; i < 1700; ++i) name += "x/../";
    name += "real.txt";
    ASSERT_GT(name.size(), 8192u);
    struct Row {
        const char* builtin;
        std::string (*run)(const std::string& name);
        const char* expected;
    };
    const Row rows[] = {
        {"file_text_open_write",
         [](const std::string& n) {
             const double h = FileReal("file_text_open_write", {Str(n.c_str())});
             FileCall("file_text_write_string", {R(h), Str("w")});
             FileCall("file_text_close", {R(h)});
             return std::string("written");
         },
         "written"},
        {"file_exists", [](const std::string& n) { return std::to_string(int(FileReal("file_exists", {Str(n.c_str())}))); },
         "1"},
        {"file_text_open_read",
         [](const std::string& n) {
             const double h = FileReal("file_text_open_read", {Str(n.c_str())});
             std::string line = h < 0 ? "refused" : FileText("file_text_read_string", {R(h)});
             FileCall("file_text_close", {R(h)});
             return line;
         },
         "w"},
        {"file_delete", [](const std::string& n) { return std::to_string(int(FileReal("file_delete", {Str(n.c_str())}))); },
         "1"},
    };
    Directory_CreateRecursive((save + "keep").c_str());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.builtin);
        ConsoleCapture console;
        EXPECT_EQ(row.run(name), row.expected);
        EXPECT_EQ(Read(save + "keep/x"), "<missing>");
    }
    EXPECT_EQ(Read(save + "keep/real.txt"), "<missing>");  // deleted by the last row
}

TEST_F(FileBuiltinsTest, ARenameOntoATakenNameFailsAndLosesNothing)
{
    Write(save + "a.txt", "A");
    Write(save + "b.txt", "B");
    EXPECT_EQ(FileReal("file_rename", {Str("a.txt"), Str("b.txt")}), 0);
    EXPECT_EQ(Read(save + "a.txt"), "A");
    EXPECT_EQ(Read(save + "b.txt"), "B");
    EXPECT_EQ(FileReal("file_rename", {Str("a.txt"), Str("c.txt")}), 1);
    EXPECT_EQ(Read(save + "c.txt"), "A");
    EXPECT_EQ(Read(save + "a.txt"), "<missing>");
}

// The game's name names its folder below the user data folder: '/' and '\'
// part it into folders, as on the original platform. Only a name that
// climbs out of the data folder or comes back to it has no save area, and
// what the game writes then goes nowhere: not beside the program either (the
// mend of the empty save area, under which every name would land there).
TEST_F(FileBuiltinsTest, TheGameNameIsAFolderBelowTheDataFolder)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    char* savedName = GameName;
    const std::string data = root + "/data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    struct Row {
        const char* name;
        const char* folder;  // below the data folder; nullptr: no save area
    };
    const Row rows[] = {
        {"Lawnsiege", "Lawnsiege"}, {"Studio/Game", "Studio/Game"}, {"Studio\\Game", "Studio/Game"},
        {"a/../b", "b"},            {"./c/", "c"},                   {"..", nullptr},
        {".", nullptr},             {"a/..", nullptr},               {"../escape", nullptr},
        {"a/../../escape", nullptr},
    };
    for (const Row& row : rows) {
        std::string name = row.name;
        GameName = name.data();
        Runner_SetSaveAreaPrefix(nullptr);
        const double h = FileReal("file_text_open_write", {Str("scores.txt")});
        FileCall("file_text_write_string", {R(h), Str("9")});
        FileCall("file_text_close", {R(h)});
        if (row.folder) {
            EXPECT_EQ(std::string(Runner_SaveAreaPrefix()), data + "/" + row.folder + "/") << row.name;
            EXPECT_EQ(Read(data + "/" + row.folder + "/scores.txt"), "9") << row.name;
        } else {
            EXPECT_STREQ(Runner_SaveAreaPrefix(), "") << row.name;
            for (const std::string& nowhere : {data + "/scores.txt", root + "/scores.txt",
                                               root + "/escape/scores.txt", program + "scores.txt"})
                EXPECT_EQ(Read(nowhere), "<missing>") << row.name << ": " << nowhere;
        }
    }
    GameName = savedName;
    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST_F(FileBuiltinsTest, FileNamesSplitAsTheOriginalPlatformDoes)
{
    struct Case {
        const char* function;
        const char* path;
        const char* expected;
    } cases[] = {
        {"filename_name", "C:\\play\\x\\save.ini", "save.ini"},
        {"filename_path", "C:\\play\\x\\save.ini", "C:\\play\\x\\"},
        {"filename_dir", "C:\\play\\x\\save.ini", "C:\\play\\x"},
        {"filename_ext", "C:\\play\\x\\save.ini", ".ini"},
        {"filename_drive", "C:\\play\\x\\save.ini", "C:"},
        {"filename_ext", "a.b/c", ".b/c"},
        {"filename_name", "plain", "plain"},
        {"filename_dir", "x\\\\y", "x"},  // a doubled separator goes with the name
        {"filename_path", "nowhere.txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileText(c.function, {Str(c.path)}), c.expected) << c.function << " " << c.path;
    Write(save + "here.ini", "");
    EXPECT_EQ(FileText("filename_dir", {Str("here.ini")}), save.substr(0, save.size() - 1));
    struct Change {
        const char* path;
        const char* extension;
        const char* expected;
    } changes[] = {
        {"save", "ini", "save.ini"}, {"save", ".ini", "save.ini"}, {"save.dat", ".ini", "save.ini"},
        {"a.txt", "ini", "aini"},    {"save", "", "save"},
    };
    for (const Change& c : changes)
        EXPECT_EQ(FileText("filename_change_ext", {Str(c.path), Str(c.extension)}), c.expected) << c.path;
}

TEST_F(FileBuiltinsTest, CommandLineAndEnvironment)
{
    static const char* const words[] = {"lawnsiege", "-game", "x.win"};
    FileBuiltins_SetCommandLine([] { return 3; }, [](int i) { return words[i]; });
    EXPECT_EQ(FileReal("parameter_count"), 3);
    EXPECT_EQ(FileText("parameter_string", {R(1)}), "-game");
    EXPECT_EQ(FileText("parameter_string", {R(3)}), "");
    EXPECT_EQ(FileText("parameter_string", {R(-1)}), "");
    FileBuiltins_SetCommandLine(nullptr, nullptr);
    setenv("LAWNSIEGE_TEST_VARIABLE", "value", 1);
    EXPECT_EQ(FileText("environment_get_variable", {Str("LAWNSIEGE_TEST_VARIABLE")}), "value");
    unsetenv("LAWNSIEGE_TEST_VARIABLE");
    EXPECT_EQ(FileText("environment_get_variable", {Str("LAWNSIEGE_NOT_SET_EVER")}), "");
    ConsoleCapture console;
    EXPECT_EQ(FileReal("execute_program", {Str("/nonexistent/program"), Str(""), R(1)}), -1);
    EXPECT_EQ(console.text, "Cannot execute /nonexistent/program\n");
}

// The shell opens what is there: a document or an address through the
// desktop's opener (a stand-in here, which records what it was given), a
// program with its arguments; a name that is not there fails.
TEST_F(FileBuiltinsTest, ExecuteShellOpensWhatIsThereAndFailsForWhatIsNot)
{
    const std::string bin = root + "/bin/";
    Directory_CreateRecursive(bin.c_str());
    const std::string log = root + "/opened";
    Write(bin + "xdg-open", "#!/bin/sh\necho \"open $*\" >> " + log + "\n");
    chmod((bin + "xdg-open").c_str(), 0755);
    Write(program + "run.sh", "#!/bin/sh\necho \"run $*\" >> " + log + "\n");
    chmod((program + "run.sh").c_str(), 0755);
    Write(program + "doc.txt", "d");
    Directory_CreateRecursive((program + "sub").c_str());
    Write(program + "sub/doc.txt", "d");
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    struct Row {
        const char* file;
        const char* arguments;
        double result;
        const char* opened;  // the line recorded, or null for none
    } rows[] = {
        {"missing.txt", "", -1, nullptr},
        {"sub/missing.txt", "x", -1, nullptr},
        {"doc.txt", "", 0, "open PROGRAMdoc.txt"},
        {"Sub\\Doc.TXT", "", 0, "open PROGRAMsub/doc.txt"},
        {"sub\\missing.txt", "", -1, nullptr},
        {"https://example.com/a?b", "", 0, "open https://example.com/a?b"},
        {"run.sh", "a \"b c\"", 0, "run a b c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        std::remove(log.c_str());
        ConsoleCapture console;
        EXPECT_EQ(FileReal("execute_shell", {Str(row.file), Str(row.arguments)}), row.result);
        if (!row.opened) {
            EXPECT_EQ(console.text, std::string("Cannot execute ") + row.file + "\n");
            continue;
        }
        std::string recorded;
        for (int i = 0; i < 500 && recorded.empty(); ++i) {
            recorded = Read(log);
            if (recorded == "<missing>") recorded.clear();
            usleep(10000);
        }
        std::string opened = row.opened;
        if (opened.find("PROGRAM") != std::string::npos) opened.replace(opened.find("PROGRAM"), 7, program);
        EXPECT_EQ(recorded, opened + "\n");
    }
    setenv("PATH", savedPath.c_str(), 1);
}

// url_open of a name that is a saved file opens that file, its save-area
// path whole through its 1023 bytes (as "file:/" and the path in 1024 bytes,
// the last six were cut into the name of another file); a name that is no
// file says the protocol is missing and opens nothing.
TEST_F(FileBuiltinsTest, UrlOpenOfASavedFileOpensItsWholePath)
{
    const std::string bin = root + "/bin/";
    Directory_CreateRecursive(bin.c_str());
    const std::string log = root + "/opened";
    Write(bin + "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > " + log + "\n");
    chmod((bin + "xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    for (const size_t length : {size_t(40), size_t(1017), size_t(1018), size_t(1023)}) {
        SCOPED_TRACE("a save-area path of " + std::to_string(length) + " bytes");
        std::string folder = save;
        while (folder.size() + 201 + 24 < length) folder += std::string(200, 'd') + "/";
        const std::string file = folder + std::string(length - folder.size() - 4, 'n') + ".txt";
        ASSERT_EQ(file.size(), length);
        Write(file, "x");
        std::remove(log.c_str());
        ErrorCapture errors;
        EXPECT_EQ(CallInGroup(Vantoo_Functions_Register, "url_open", {Str(file.substr(save.size()).c_str())}).v.real, 0);
        EXPECT_EQ(errors.Count(), 0u);
        std::string opened;
        for (int i = 0; i < 500 && (opened.empty() || opened == "<missing>"); ++i) {
            opened = Read(log);
            if (opened == "<missing>") usleep(10000);
        }
        EXPECT_EQ(opened, file);
    }
    {
        ErrorCapture errors;
        std::remove(log.c_str());
        EXPECT_EQ(CallInGroup(Vantoo_Functions_Register, "url_open", {Str("nothing-here.txt")}).v.real, 0);
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.Last(), "Protocol missing from URL. Should start with http, https, mailto etc or reference a "
                                 "saved or included file.");
        usleep(50000);
        EXPECT_EQ(Read(log), "<missing>");
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST(HttpBuiltins, OnlyWebAddressesStartARequest)
{
    for (const char* url : {"HTTP://example.com/", "ftp://example.com/", "", "http:/x"}) {
        EXPECT_EQ(FileReal("http_get", {Str(url)}), -1) << url;
        EXPECT_EQ(FileReal("http_get_file", {Str(url), Str("x.bin")}), -1) << url;
        EXPECT_EQ(FileReal("http_post_string", {Str(url), Str("a=1")}), -1) << url;
        EXPECT_EQ(FileReal("http_request", {Str(url), Str("GET"), R(-1), Str("")}), -1) << url;
    }
    // The -1 of a refused request is a number, as typeof names it.
    ExpectResultKindsInOrder(nullptr, {
        {"http_get", {Str("ftp://example.com/")}, "number"},
        {"http_get_file", {Str("ftp://example.com/"), Str("x.bin")}, "number"},
        {"http_post_string", {Str("ftp://example.com/"), Str("a=1")}, "number"},
        {"http_request", {Str("ftp://example.com/"), Str("GET"), R(-1), Str("")}, "number"},
    });
}

}  // namespace
