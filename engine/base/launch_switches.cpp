#include "engine/base/launch_switches.h"

bool DebugMode = false;
uint32_t DebugOverlayFlags = 0;
bool ScriptTraceEnabled = false;
bool ExternalLibraryCallsStubbed = false;
bool ErrorDialogsDisabled = false;
bool AudioDisabled = false;
char* CommandLineDirectory = nullptr;
bool InputRecording = false;
char* InputRecordPath = nullptr;
bool InputPlayback = false;
char* InputPlaybackPath = nullptr;
bool SoftwareVertexProcessing = false;
bool ManualClearMode = false;
bool BatchManualClearMode = false;
bool NetworkDebug = false;
bool VanillaGraphics = false;
char* ProfileDumpPath = nullptr;
int32_t ProfileDumpFrames = 0;
char* LaunchArguments = nullptr;
bool SleepMarginFromCommandLine = false;
bool VertexBufferDynamic = true;
bool VertexBufferSystemMemory = false;
bool VertexBufferMethodFromCommandLine = false;
bool VertexBufferDynamicAtStart = true;
bool VertexBufferSystemMemoryAtStart = false;
bool CompressTextures = false;
bool AlternateSyncMethod = false;
bool DirectInputDisabled = false;
char* ReturnGamePath = nullptr;
int32_t CommandLineFilePosition[CMDLINE_FILE_COUNT] = {-1, -1, -1, -1, -1};

void Runner_EnableDebugMode()
{
    DebugMode = true;
    DebugOverlayFlags = 2;
}
