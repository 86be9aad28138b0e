// The sound group of built-in functions (sound_*, cd_*, MCI_command, audio_*).
#pragma once

void Sound_RegisterBuiltins();
