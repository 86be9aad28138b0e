#include "engine/core/run_globals.h"

#include "engine/core/archive.h"
#include "engine/core/neighbour_services.h"
#include "engine/core/run_loop.h"
#include "engine/core/vt_object.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/surfaces.h"
#include "engine/runtime/value.h"

int32_t Score = 0;
int32_t Lives = -1;
double Health = 100.0;
int32_t TransitionKind = 0;
uint8_t ShowScore = 1;
uint8_t ShowLives = 0;
uint8_t ShowHealth = 0;
uint8_t CaptionSetFlag = 0;
RValueString* CaptionScore = nullptr;
RValueString* CaptionLives = nullptr;
RValueString* CaptionHealth = nullptr;
int32_t CursorSprite = -1;

namespace {

void ResetApplicationSurface()
{
    ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
    AppSurfaceWidth = AppSurfaceHeight = -1;
    AppSurfaceResizeWidth = AppSurfaceResizeHeight = -1;
    AppSurfaceBaseWidth = AppSurfaceBaseHeight = -1;
    AppSurfaceDrawEnabled = true;
}

void ReplaceCaption(RValueString*& caption, const char* text)
{
    RValueString* fresh = RValueString_New(text);
    RValueString_Drop(caption);
    caption = fresh;
}

}  // namespace

void Runner_InitCaptions()
{
    ReplaceCaption(CaptionScore, "Score: '");
    ReplaceCaption(CaptionLives, "Lives: ");
    ReplaceCaption(CaptionHealth, "Health: ");
    Score = 0;
    ShowScore = 1;
    CaptionSetFlag = 0;
    Lives = -1;
    ShowLives = 0;
    Health = 100.0;
    ShowHealth = 0;
    TransitionKind = 0;
    CursorSprite = -1;
    StepCounter = 0;
    DrawEventsEnabled = true;
    ResetApplicationSurface();
    ViewCurrent = 0;
}

void Runner_FreeGlobals()
{
    CaptionScore = RValueString_Drop(CaptionScore);
    CaptionLives = RValueString_Drop(CaptionLives);
    CaptionHealth = RValueString_Drop(CaptionHealth);
    ResetApplicationSurface();
    if (GlobalObject) {
        VTObjectBase_Release(GlobalObject);
        GlobalObject = nullptr;
    }
    VTObjectBase_FreeRecycled();
}
