#include "engine/core/run_globals.h"

#include "engine/core/archive.h"
#include "engine/core/neighbour_services.h"
#include "engine/core/run_loop.h"
#include "engine/core/vt_object.h"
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
    ApplicationSurfaceId = int32_t(0xFEEEDEADu);
    // The application surface's sizes (-1) and its drawing switch (on) are
    // reset here once surfaces exist.
    ViewCurrent = 0;
}

void Runner_FreeGlobals()
{
    CaptionScore = RValueString_Drop(CaptionScore);
    CaptionLives = RValueString_Drop(CaptionLives);
    CaptionHealth = RValueString_Drop(CaptionHealth);
    ApplicationSurfaceId = int32_t(0xFEEEDEADu);
    if (GlobalObject) {
        VTObjectBase_Release(GlobalObject);
        GlobalObject = nullptr;
    }
    VTObjectBase_FreeRecycled();
}
