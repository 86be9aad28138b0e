// The OpenAL device and context the audio system plays on. Without a sound
// device (servers, CI) the engine opens OpenAL Soft's loopback device instead
// and renders and drops one frame's worth of samples every tick, so sources
// still advance and finish while nothing is heard.
#pragma once

#include <cstdint>

// Opens the default device, else the silent loopback output (one console
// line; the sound libraries' own messages of the look for the device are
// quieted unless the user set ALSOFT_LOGLEVEL). True when a context is current.
bool AudioDevice_Open();
// Opens a loopback device at the rate (16-bit stereo) in place of any other:
// the tests render its mix with AudioDevice_Render.
bool AudioDevice_OpenLoopback(int32_t rate);
void AudioDevice_Close();
bool AudioDevice_IsOpen();
bool AudioDevice_IsLoopback();
// Opens the silent loopback output in place of any other: each
// AudioDevice_AdvanceFrame mixes one frame's samples and drops them.
bool AudioDevice_OpenSilent();
// Renders frames of 16-bit stereo from a loopback device; false otherwise.
bool AudioDevice_Render(int16_t* out, int32_t frames);
// One frame of the game at fps: a silent loopback output mixes and drops it.
void AudioDevice_AdvanceFrame(double fps);
const char* AudioDevice_Name();
