// Streams: Ogg files named at run time, played through the stream threads.
#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/services/file_io.h"
#include "engine/services/runner_paths.h"

namespace {

// The file in the save area, else beside the game; false when in neither.
bool FindStreamFile(const char* name, char* out, int32_t size)
{
    // Without a save area (no game name, or one that leaves the data folder)
    // only the program directory counts: the save-area lookup would refuse
    // every name and say so on the console for each stream.
    const char* saveArea = Runner_SaveAreaPrefix();
    if (saveArea && *saveArea && File_ExistsInSaveArea(name)) {
        Path_MapToSaveArea(out, size, name);
        return true;
    }
    if (!File_ExistsInProgramDir(name)) return false;
    Path_MapToProgramDir(out, size, name);
    return true;
}

}  // namespace

int32_t Audio_CreateStream(const char* fileName)
{
    if (AudioDisabled || !AudioNewSystem) return -1;
    char path[2048];
    if (!fileName || !FindStreamFile(fileName, path, int32_t(sizeof path))) {
        RunnerConsole->Print("audio_create_stream : could not file file '%s'\n", fileName ? fileName : "");
        return -1;
    }
    size_t slot = 0;
    while (slot < AudioStreams.size() && AudioStreams[slot]) ++slot;
    if (slot == AudioStreams.size()) AudioStreams.push_back(nullptr);
    auto* stream = new CAudioSound();
    stream->streamed = true;
    stream->compressed = true;
    stream->alBuffer = 0;
    stream->length = 0.0f;
    stream->name = KW_COPY_TEXT(path);
    stream->path = KW_COPY_TEXT(path);
    AudioStreams[slot] = stream;
    const int32_t id = AUDIO_STREAM_BASE + static_cast<int32_t>(slot);
    RunnerConsole->Print("create stream %d\n", id);
    return id;
}

int32_t Audio_DestroyStream(int32_t id)
{
    if (AudioDisabled || !AudioNewSystem) return -1;
    if (id <= AUDIO_STREAM_BASE - 1 || id >= AUDIO_INSTANCE_BASE) {
        RunnerConsole->Print("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    const size_t slot = static_cast<size_t>(id - AUDIO_STREAM_BASE);
    // A stream already being destroyed still holds its slot until the tick
    // frees it: asking again is answered 1 as the first time.
    if (slot >= AudioStreams.size() || !AudioStreams[slot]) return -1;
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id) Audio_StopVoice(voice, true);
    AudioStreams[slot]->destroying = true;
    return 1;
}
