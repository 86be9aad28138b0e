// A compiled game whose event code runs what the test says: code index n of
// its function table calls the handler the test set for n. Objects of a
// writer-built archive name these indices in their events, so a test decides
// what a Create, Destroy or user event does and sees when it runs.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/lib/archive_writer.h"

struct CInstance;

constexpr int32_t SCRIPTED_GAME_CODES = 32;

using ScriptedHandler = std::function<void(CInstance* self, CInstance* other)>;

// The handler of a code index (an empty one does nothing).
void ScriptedGame_SetHandler(int32_t code, ScriptedHandler handler);
void ScriptedGame_ClearHandlers();

// Variable records of the scripted game: "hp" and "coins" (user variables
// with slots 0 and 1 of both tables) and the built-in "x".
constexpr int32_t SCRIPTED_GAME_USER_VARIABLES = 2;

// Loads the archive as the start-up does (header pass, then the chunks) with
// the scripted game's descriptor; false when either step fails. The bytes stay
// alive until the next load or unload.
bool ScriptedGame_Load(const ArchiveDescription& description);
// Frees what the load made (rooms, objects, the descriptor, variable names,
// the global object) and clears the handlers.
void ScriptedGame_Unload();
