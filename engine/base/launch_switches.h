// The switches of the command line: the runner's parser sets them at
// start-up (engine/runner/command_line.h), every layer reads them.
#pragma once

#include <cstdint>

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
// The method each game starts with: the default, or what -multivb and -novb
// chose on any pass (a later pass's line does not repeat them).
extern bool VertexBufferDynamicAtStart;
extern bool VertexBufferSystemMemoryAtStart;
extern bool CompressTextures;          // -compresstextures
extern bool AlternateSyncMethod;       // -manualvsync: no frame-tick sleep; the display paces itself
extern bool DirectInputDisabled;       // -nodirectinput
// -exit: the game to run again when this one ends (memory-manager text, null when none).
extern char* ReturnGamePath;

// The files the command line names, by the option that names each (-record
// and -playback share one name, the recording's), and where that option
// stands on the line (the index of its token; -1 until it is given): where
// two of them name one file, the one named first keeps it
// (SaveArea_CommandLineFileRefusal).
enum CommandLineFile {
    CMDLINE_FILE_RECORDING,
    CMDLINE_FILE_DEBUG_OUTPUT,
    CMDLINE_FILE_OUTPUT,
    CMDLINE_FILE_PROFILE,
    CMDLINE_FILE_MEMORY_LOG,
    CMDLINE_FILE_COUNT
};
extern int32_t CommandLineFilePosition[CMDLINE_FILE_COUNT];

// Debug mode as "-debug" turns it on (also used for "Debug" in options.ini).
void Runner_EnableDebugMode();
