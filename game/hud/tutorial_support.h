// What the tutorial's events and scr_endtutorial share: the guide fairy's
// spark burst and the lesson sounds on the match's interface emitter.
#pragma once

#include "game/kwl/kwl.h"
#include "game/match/match_support.h"

namespace tutorial {

// 16 sparks from every guide fairy, each on a random heading with an impulse
// of 2000 up to 3000, at the fairy's height. Nothing without a fairy.
void SparkBurst(kwl::Ctx& c);
// One such spark from the fairy that is self.
void Spark(kwl::Ctx& c);
// A sound on obj_ctrl.sfx10, once, priority 0; with `repitch` the emitter's
// pitch is set back to 1 first.
void Sound(kwl::Ctx& c, const kwl::Val& sound, bool repitch);
// Self's variable as a number, and tested against k.
inline double N(kwl::Ctx& c, VariableId id) { return match::Num(kwl::Get(c, id)); }
inline bool Is(kwl::Ctx& c, VariableId id, double k) { return kwl::Is(kwl::Get(c, id), k); }
// The texture of one of the five glow colours, picked at random.
kwl::Val RandomColourTexture(kwl::Ctx& c);
// One of the three talk sounds, picked at random.
kwl::Val TalkSound(kwl::Ctx& c);
// The common end of the three lesson alarms: ding, the second sound, sparks.
void AlarmChime(kwl::Ctx& c, const kwl::Val& second);

}  // namespace tutorial
