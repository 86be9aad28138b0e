#include "engine/world/run_globals.h"

#include "engine/graphics/frame.h"
#include "engine/graphics/surfaces.h"
#include "engine/runtime/value.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/game_step.h"
#include "engine/world/vt_object.h"

int32_t& Score = GameValues.score;
int32_t& Lives = GameValues.lives;
double& Health = GameValues.health;
int32_t& TransitionKind = GameValues.transitionKind;
uint8_t& ShowScore = GameValues.showScore;
uint8_t& ShowLives = GameValues.showLives;
uint8_t& ShowHealth = GameValues.showHealth;
uint8_t& CaptionSetFlag = GameValues.captionSet;
RValueString*& CaptionScore = GameValues.captionScore;
RValueString*& CaptionLives = GameValues.captionLives;
RValueString*& CaptionHealth = GameValues.captionHealth;
int32_t& CursorSprite = GameValues.cursorSprite;

namespace {

void ResetApplicationSurface()
{
    ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
    AppSurfaceWidth = AppSurfaceHeight = -1;
    AppSurfaceResizeWidth = AppSurfaceResizeHeight = -1;
    AppSurfaceBaseWidth = AppSurfaceBaseHeight = -1;
    AppSurfaceDrawEnabled = true;
    // Each game starts with the surface on, whatever the game before chose.
    AppSurfaceEnabled = AppSurfaceInUse = true;
}

}  // namespace

void Runner_InitCaptions()
{
    BuiltinVariables_ResetGameValues();
    // The header pass of the coming run sets the game's own id.
    GameId = 0;
    StepCounter = 0;
    DrawEventsEnabled = true;
    ResetApplicationSurface();
    ViewCurrent = 0;
}

void Runner_FreeGlobals()
{
    BuiltinVariables_FreeGameValues();
    ResetApplicationSurface();
    if (GlobalObject) {
        VTObjectBase_Release(GlobalObject);
        GlobalObject = nullptr;
    }
    VTObjectBase_FreeRecycled();
}
