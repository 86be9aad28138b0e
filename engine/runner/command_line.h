// The runner's command line: the switches every later start-up step reads,
// the game file and the game to return to, log files, headless runs, graphics
// workarounds, timing, and the launch argument handed to the game. Every
// token, option or not, is also kept in the parameter list that the
// parameter_count and parameter_string built-ins read.
#pragma once

#include <cstdint>

#include "engine/base/launch_switches.h"

// ---- Parsing ------------------------------------------------------------------

// Parses a UTF-8 command line (the program's own path first, as the system
// hands it over). Options are matched exactly and case-sensitively; a token
// that is no option is only recorded. An option whose argument is missing at
// the end of the line gets an empty one. Answers 0.
int Runner_ParseCommandLine(const char* text);
// Set by the last parse when "-game" came without a path (nothing, or the
// next option in its place).
extern bool GameOptionWithoutPath;

// Takes the token starting at or after position: blanks and control
// characters before it are skipped, double quotes group blanks into it and are
// dropped. A backslash makes the quote after it part of the token (\\ before a
// quote stands for one backslash); other backslashes are plain characters. The
// token is left in the token buffer (CommandLine_Token) and appended to the
// parameter list. Answers the position after the token.
const char* CommandLine_NextToken(const char* position, const char* text);
const char* CommandLine_Token();

// The parameter list of the last parse.
int CommandLine_ParameterCount();
const char* CommandLine_ParameterAt(int index);  // null outside the list

// Frees the parameter list, the token buffer and the texts the options
// stored (program end).
void CommandLine_FreeAll();

// Joins an argument vector into one command line the parser reads back into
// the same tokens: arguments with blanks (or empty ones) are quoted, quotes
// and the backslashes before them are escaped. A new memory-manager text; the
// caller frees it.
char* CommandLine_Join(int argc, const char* const* argv);

// A line of options with their values, each value quoted and escaped as
// CommandLine_Join escapes it: pairs holds count (option, value) pairs, and
// {"-game", "/g/a.win"} gives -game "/g/a.win". A new memory-manager text.
char* CommandLine_OptionsLine(int count, const char* const* pairs);
