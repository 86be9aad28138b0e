// Questions put to the player: modal ones that wait for the answer, and
// asynchronous ones that answer with a request id at once and deliver the
// answer later as the Dialog event (63) with a map in async_load. The
// asynchronous ones are shown one at a time, oldest first; the boxes
// themselves come from the dialog provider of engine/os.
#pragma once

#include <cstdint>

// Longest default text a box is given, in bytes (longer ones are cut).
constexpr int32_t DIALOG_TEXT_LIMIT = 8193;

// Modal. Dialog_GetString: true with a new memory-manager copy of the answer
// in *text (the old one freed) after OK; false after Cancel, *text untouched.
bool Dialog_GetString(const char* caption, const char* prompt, const char* defaultText, char** text);
// True after Yes.
bool Dialog_ShowQuestion(const char* caption, const char* prompt);
// A yes-or-no box of the engine's own (the save chooser's question before it
// replaces a file): modal as the two above, so an asynchronous box that was
// up is shown again after it; no console line. True after Yes.
bool Dialog_AskYesNo(const char* caption, const char* prompt);

// Asynchronous: each answers the new request's id.
int32_t Dialog_InputAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_QuestionAsync(const char* caption, const char* prompt);
int32_t Dialog_MessageAsync(const char* caption, const char* message);
int32_t Dialog_LoginAsync(const char* defaultUser, const char* defaultPassword);

// Number of asynchronous dialogs queued (the one shown included).
int32_t Dialog_QueuedCount();
