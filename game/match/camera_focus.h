// What the two camera focus objects share: the player ids they track and
// the glide of their own position toward a point.
#pragma once

#include <algorithm>

#include "game/match/match_support.h"

namespace match {

// plyr[0..3] from the player globals, as far as the match has slots.
inline void FocusTrackPlayers(Ctx& c)
{
    Set(c, V::plyr, 0, GetGlobal(V::player1isme));
    const double n = Num(Ctrl(V::numbofrealplayers));
    if (GeN(n, 2)) Set(c, V::plyr, 1, GetGlobal(V::player2isme));
    if (GeN(n, 3)) Set(c, V::plyr, 2, GetGlobal(V::player3isme));
    if (GeN(n, 4)) Set(c, V::plyr, 3, GetGlobal(V::player4isme));
}

// Own x and y each cover `factor` of the way to the target.
inline void FocusGlide(Ctx& c, const Val& tx, const Val& ty, double factor)
{
    BSet(c, VarX(), BGet(c, VarX()) + (tx - BGet(c, VarX())) * Val(factor));
    BSet(c, VarY(), BGet(c, VarY()) + (ty - BGet(c, VarY())) * Val(factor));
}

inline void FocusStart(Ctx& c)
{
    Set(c, V::shake, 0);
    Set(c, V::player_id, 0);
    const Val x = BGet(c, VarX());
    const Val y = BGet(c, VarY());
    Set(c, V::x_min, x);
    Set(c, V::x_max, x);
    Set(c, V::x_avg, x);
    Set(c, V::y_min, y);
    Set(c, V::y_max, y);
    Set(c, V::y_avg, y);
}

// The jitter of a shaking focus, x first.
inline void FocusJitter(Ctx& c)
{
    const double jx = Random(c, 2);
    BSet(c, VarX(), BGet(c, VarX()) + Val((jx - 1) * 5));
    const double jy = Random(c, 2);
    BSet(c, VarY(), BGet(c, VarY()) + Val((jy - 1) * 5));
}

}  // namespace match
