#include "engine/audio/mci_audio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/world/game_data.h"

namespace {

char CdAnswer[20];
int32_t Mp3Alias = 0;
// The aliases the music opened and has not closed, with the device each
// opened: a file that ended by itself stays open under its alias (only a
// playing or paused one is closed).
struct Mp3OpenedFile {
    int32_t number;
    uint32_t device;
};
std::vector<Mp3OpenedFile> Mp3OpenAliases;

std::string Mp3AliasName(int32_t number) { return "MediaFile" + std::to_string(number); }

// Whether the device under the alias is still the one the music opened
// there: a script may have closed it ("close all", or by its alias) and
// opened a device of its own under the same name.
bool Mp3OpenedAlias(int32_t number)
{
    const uint32_t device = Mci_GetDeviceID(Mp3AliasName(number).c_str());
    return device != 0 && std::any_of(Mp3OpenAliases.begin(), Mp3OpenAliases.end(), [&](const Mp3OpenedFile& f) {
               return f.number == number && f.device == device;
           });
}

void Send(const char* command)
{
    Mci_SendString(command, CdAnswer, sizeof CdAnswer);
}

int32_t AnswerNumber() { return static_cast<int32_t>(std::strtol(CdAnswer, nullptr, 10)); }

bool Mp3Command(const char* command, char* answer, size_t size, const char* failure, const char* subject)
{
    const uint32_t error = Mci_SendString(command, answer, size);
    if (error == 0) return true;
    char text[1024];
    Mci_GetErrorString(error, text, sizeof text);
    if (subject)
        RunnerConsole->Print(failure, subject, text);
    else
        RunnerConsole->Print(failure, text);
    return false;
}

}  // namespace

// ---- CD -------------------------------------------------------------------------------

void CdAudio_Init()
{
    Send("close cdaudio");
    Send("open cdaudio");
}

bool CdAudio_IsPresent()
{
    Send("open cdaudio");
    Send("status cdaudio media present");
    return std::strcmp(CdAnswer, "true") == 0;
}

int32_t CdAudio_TrackCount()
{
    Send("open cdaudio");
    if (!CdAudio_IsPresent()) return 0;
    Send("status cdaudio number of tracks");
    return AnswerNumber();
}

bool CdAudio_IsPlaying()
{
    Send("open cdaudio");
    if (!CdAudio_IsPresent()) return false;
    Send("status cdaudio mode");
    return std::strcmp(CdAnswer, "playing") == 0;
}

bool CdAudio_IsPaused()
{
    Send("open cdaudio");
    if (!CdAudio_IsPresent()) return false;
    Send("status cdaudio mode");
    return std::strcmp(CdAnswer, "paused") == 0 || std::strcmp(CdAnswer, "stopped") == 0;
}

int32_t CdAudio_CurrentTrack()
{
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!CdAudio_IsPresent()) return 0;
    Send("status cdaudio position");
    char track[3] = {CdAnswer[0], CdAnswer[0] ? CdAnswer[1] : '\0', 0};
    return static_cast<int32_t>(std::strtol(track, nullptr, 10));
}

int32_t CdAudio_Length()
{
    Send("open cdaudio");
    Send("set cdaudio time format ms wait");
    int32_t length = 0;
    if (CdAudio_IsPresent()) {
        Send("status cdaudio length wait");
        length = AnswerNumber();
    }
    Send("set cdaudio time format tmsf wait");
    return length;
}

int32_t CdAudio_TrackLength(int32_t track)
{
    Send("open cdaudio");
    if (track <= 0 || track > CdAudio_TrackCount()) return 0;
    Send("set cdaudio time format milliseconds wait");
    int32_t length = 0;
    if (CdAudio_IsPresent()) {
        char command[256];
        std::snprintf(command, sizeof command, "status cdaudio length track %d", track);
        Send(command);
        length = AnswerNumber();
    }
    Send("set cdaudio time format tmsf wait");
    return length;
}

int32_t CdAudio_Position()
{
    Send("open cdaudio");
    Send("set cdaudio time format milliseconds wait");
    int32_t position = 0;
    if (CdAudio_IsPresent()) {
        Send("status cdaudio position");
        position = AnswerNumber();
    }
    Send("set cdaudio time format tmsf wait");
    return position;
}

int32_t CdAudio_TrackPosition()
{
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!CdAudio_IsPresent()) return 0;
    Send("status cdaudio position");
    const size_t n = std::strlen(CdAnswer);
    char minutes[3] = {0}, seconds[3] = {0};
    if (n >= 5) {
        minutes[0] = CdAnswer[3];
        minutes[1] = CdAnswer[4];
    }
    if (n >= 8) {
        seconds[0] = CdAnswer[6];
        seconds[1] = CdAnswer[7];
    }
    return static_cast<int32_t>((std::strtol(minutes, nullptr, 10) * 60 + std::strtol(seconds, nullptr, 10)) * 1000);
}

void CdAudio_Play(int32_t first, int32_t last)
{
    if (!CdAudio_IsPresent()) return;
    Send("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first < 1) first = 1;
    char command[256];
    if (last < CdAudio_TrackCount())
        std::snprintf(command, sizeof command, "play cdaudio from %d to %d", first, last + 1);
    else
        std::snprintf(command, sizeof command, "play cdaudio from %d", first);
    Send(command);
}

void CdAudio_Stop()
{
    if (CdAudio_IsPresent()) Send("stop cdaudio");
}

void CdAudio_Pause()
{
    if (CdAudio_IsPresent()) Send("pause cdaudio");
}

void CdAudio_Resume()
{
    if (CdAudio_IsPresent()) Send("play cdaudio");
}

void CdAudio_SetPosition(int32_t milliseconds)
{
    if (!CdAudio_IsPresent()) return;
    Send("set cdaudio time format milliseconds wait");
    char command[256];
    std::snprintf(command, sizeof command, CdAudio_IsPlaying() ? "play cdaudio from %d" : "seek cdaudio to %d",
                  milliseconds);
    Send(command);
    Send("set cdaudio time format tmsf");
}

void CdAudio_SetTrackPosition(int32_t milliseconds)
{
    if (!CdAudio_IsPresent() || CdAudio_CurrentTrack() <= 0) return;
    char position[64];
    std::snprintf(position, sizeof position, "%d:%d:%d", CdAudio_CurrentTrack(), milliseconds / 60000,
                  (milliseconds % 60000) / 1000);
    Send("set cdaudio time format tmsf wait");
    char command[256];
    std::snprintf(command, sizeof command, "%s%s", CdAudio_IsPlaying() ? "play cdaudio from " : "seek cdaudio to ",
                  position);
    Send(command);
    Send("set cdaudio time format tmsf");
}

void CdAudio_OpenDoor()
{
    Send("open cdaudio");
    Send("set cdaudio door open");
}

void CdAudio_CloseDoor()
{
    Send("open cdaudio");
    Send("set cdaudio door closed");
}

// ---- MP3 ---------------------------------------------------------------------------------

void Mp3_Open(const char* fileName, bool loop, float volume)
{
    if (!fileName) return;
    // The path and the open command are as long as the folder and the name
    // make them: the program's folder may be as deep as the system allows.
    const std::string path = fileName[0] == '/' || fileName[0] == '\\'
                                 ? std::string(fileName)
                                 : std::string(Runner_ProgramDirectory()) + "/" + fileName;
    ++Mp3Alias;
    auto open = [&] {
        const std::string command = "open \"" + path + "\" type mpegvideo alias " + Mp3AliasName(Mp3Alias);
        return Mci_SendString(command.c_str(), nullptr, 0);
    };
    uint32_t error = open();
    // Mend: once a stop has taken the number back to 0, counting up meets the
    // aliases of earlier files that ended by themselves and are still open;
    // the open failed there and the "play" that follows played that old file.
    // Such an alias is passed over, to the next one. An alias held by a device
    // the music did not open there (a script's, also one the script opened
    // after closing the music's) still fails as before.
    while (error == MCI_ERROR_ALIAS_IN_USE && Mp3OpenedAlias(Mp3Alias)) {
        ++Mp3Alias;
        error = open();
    }
    if (error == 0) {
        Mp3OpenAliases.push_back({Mp3Alias, Mci_GetDeviceID(Mp3AliasName(Mp3Alias).c_str())});
    } else {
        char text[1024];
        Mci_GetErrorString(error, text, sizeof text);
        RunnerConsole->Print("error opening mp3 file %s - %s\n", path.c_str(), text);
    }
    char command[64];
    std::snprintf(command, sizeof command, "set MediaFile%d time format milliseconds", Mp3Alias);
    Mp3Command(command, nullptr, 0, "error opening set file time format for %s - %s\n", path.c_str());
    std::snprintf(command, sizeof command, "set MediaFile%d seek exactly on", Mp3Alias);
    Mp3Command(command, nullptr, 0, "error opening set file seek exactly for %s - %s\n", path.c_str());
    std::snprintf(command, sizeof command, loop ? "play MediaFile%d repeat" : "play MediaFile%d", Mp3Alias);
    Mp3Command(command, nullptr, 0, "error playing file for %s - %s\n", path.c_str());
    Mp3_SetVolume(volume);
}

static bool Mp3Mode(const char* wanted1, const char* wanted2)
{
    char command[64], answer[1024];
    std::snprintf(command, sizeof command, "status MediaFile%d mode", Mp3Alias);
    if (!Mp3Command(command, answer, sizeof answer, "error getting mp3 status - %s\n", nullptr)) return false;
    return std::strcmp(answer, wanted1) == 0 || (wanted2 && std::strcmp(answer, wanted2) == 0);
}

bool Mp3_IsActive() { return Mp3Mode("playing", "paused"); }
bool Mp3_IsPlaying() { return Mp3Mode("playing", nullptr); }

void Mp3_StopAndClose()
{
    if (Mp3Alias == 0 || !Mp3_IsActive()) return;
    char command[64];
    std::snprintf(command, sizeof command, "seek MediaFile%d to start", Mp3Alias);
    Mp3Command(command, nullptr, 0, "error stopping mp3 file seeking - %s\n", nullptr);
    std::snprintf(command, sizeof command, "stop MediaFile%d", Mp3Alias);
    Mp3Command(command, nullptr, 0, "error stopping mp3 - %s\n", nullptr);
    std::snprintf(command, sizeof command, "close MediaFile%d", Mp3Alias);
    Mp3Command(command, nullptr, 0, "error closing mp3 - %s\n", nullptr);
    Mp3OpenAliases.erase(std::remove_if(Mp3OpenAliases.begin(), Mp3OpenAliases.end(),
                                        [](const Mp3OpenedFile& f) { return f.number == Mp3Alias; }),
                         Mp3OpenAliases.end());
    Mp3Alias = 0;
}

void Mp3_SetVolume(float volume)
{
    if (Mp3Alias == 0) return;
    const auto level = static_cast<int32_t>(volume * 1000);
    char command[64];
    std::snprintf(command, sizeof command, "setaudio MediaFile%d volume to %d", Mp3Alias, level);
    const uint32_t error = Mci_SendString(command, nullptr, 0);
    if (error != 0) {
        char text[1024];
        Mci_GetErrorString(error, text, sizeof text);
        RunnerConsole->Print("error setting mp3 volume to %g(%d) - %s\n", static_cast<double>(volume), level, text);
    }
}

int32_t Mp3_AliasNumber() { return Mp3Alias; }

void Mp3_ResetAliasNumber()
{
    Mp3Alias = 0;
    Mp3OpenAliases.clear();
}
