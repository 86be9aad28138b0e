// The runner's command line: the switches every later start-up step reads,
// the game file and the game to return to, log files, headless runs, graphics
// workarounds, timing, and the launch argument handed to the game. Every
// token, option or not, is also kept in the parameter list that the
// parameter_count and parameter_string built-ins read.
#pragma once

#include <cstdint>

// ---- Switches ---------------------------------------------------------------
// Reset by every parse: debug mode, overlay flags, the stubbed external calls,
// input recording and playback, code execution (CodeExecEnabled), audio and the
// windowed request (ArchiveForceWindow). The rest keep what an earlier pass of
// the restart loop left.

extern bool DebugMode;                 // -debug (or "Debug" in options.ini)
extern uint32_t DebugOverlayFlags;     // 2 with -debug; bit 0x10 with -audiodebug
extern bool ScriptTraceEnabled;        // -trace
extern bool ExternalLibraryCallsStubbed;  // -ext: external library calls do nothing and return 0
extern bool ErrorDialogsDisabled;      // -noerrors
extern bool AudioDisabled;             // -noaudio
extern char* CommandLineDirectory;     // -dir: kept, read by nothing
extern bool InputRecording;            // -record
extern char* InputRecordPath;
extern bool InputPlayback;             // -playback
extern char* InputPlaybackPath;
extern bool SoftwareVertexProcessing;  // -software
extern bool ManualClearMode;           // -intel: clears are done by drawing
extern bool BatchManualClearMode;      // -intel: the batcher's per-frame variant
extern bool NetworkDebug;              // -networkdebug
extern bool VanillaGraphics;           // -vanillaGFX: no adapter-name test for manual clears
extern char* ProfileDumpPath;          // -profiledump <file> <frames>
extern int32_t ProfileDumpFrames;
extern char* LaunchArguments;          // rorazadi:<text> (null until given)
extern bool SleepMarginFromCommandLine;   // -sleepmargin (SleepMargin itself lives with the timer)
// Vertex-buffer method as the batcher keeps it: one dynamic buffer (starts
// set), system memory (-novb; wins when both are set), neither = the pool
// (-multivb clears the dynamic switch).
extern bool VertexBufferDynamic;
extern bool VertexBufferSystemMemory;
extern bool VertexBufferMethodFromCommandLine;
extern bool CompressTextures;          // -compresstextures
extern bool AlternateSyncMethod;       // -manualvsync: no frame-tick sleep; the display paces itself
extern bool DirectInputDisabled;       // -nodirectinput
// -exit: the game to run again when this one ends (memory-manager text, null when none).
extern char* ReturnGamePath;

// ---- Parsing ------------------------------------------------------------------

// Parses a UTF-8 command line (the program's own path first, as the system
// hands it over). Options are matched exactly and case-sensitively; a token
// that is no option is only recorded. An option whose argument is missing at
// the end of the line gets an empty one. Answers 0.
int Runner_ParseCommandLine(const char* text);

// Takes the token starting at or after position: blanks and control
// characters before it are skipped, double quotes group blanks into it and are
// dropped. A backslash makes the quote after it part of the token (\\ before a
// quote stands for one backslash); other backslashes are plain characters. The token is left in the token buffer (CommandLine_Token) and
// appended to the parameter list. Answers the position after the token.
const char* CommandLine_NextToken(const char* position, const char* text);
const char* CommandLine_Token();

// The parameter list of the last parse.
int CommandLine_ParameterCount();
const char* CommandLine_ParameterAt(int index);  // null outside the list

// Debug mode as "-debug" turns it on (also used for "Debug" in options.ini).
void Runner_EnableDebugMode();

// Frees the parameter list, the token buffer and the texts the options
// stored (program end).
void CommandLine_FreeAll();

// Joins an argument vector into one command line the parser reads back into
// the same tokens: arguments with blanks (or empty ones) are quoted, quotes
// and the backslashes before them are escaped. A new
// memory-manager text; the caller frees it.
char* CommandLine_Join(int argc, const char* const* argv);
