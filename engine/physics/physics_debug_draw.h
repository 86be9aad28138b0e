// The physics debug view: the world through Box2D's debug-draw interface and
// one instance's own fixtures and joints, in room pixels. It draws with the
// engine's 2D primitives, which the drawing built-ins install here; while an
// entry is empty nothing is drawn. The motion-planning grids draw with them too.
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

struct CInstance;
class CPhysicsWorld;
struct CPhysicsObject;

struct PhysicsDrawAccess {
    void (*setColour)(uint32_t colour);   // r | g << 8 | b << 16
    void (*line)(float x1, float y1, float x2, float y2);
    void (*triangle)(float x1, float y1, float x2, float y2, float x3, float y3);   // filled
    void (*ellipse)(float x1, float y1, float x2, float y2, bool outline);
    // A filled rectangle with all four corners in one colour (mp_grid_draw).
    void (*rectangleColour)(float x1, float y1, float x2, float y2, uint32_t colour);
};
extern PhysicsDrawAccess PhysicsDraw_Access;

// Script debug flags (phy_debug_render_*) as Box2D's draw flags.
uint32_t PhysicsDebug_LibraryFlags(uint32_t flags);

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* world) : world(world) {}

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& transform) override;
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}

private:
    CPhysicsWorld* world;
};

// Draws the world once, inside the calling event, with the script's flags.
void PhysicsDebug_DrawWorld(CPhysicsWorld* world, uint32_t flags);
// Draws an instance's fixtures and joints in the current colour.
void PhysicsDebug_DrawObject(const CPhysicsObject* object, float pixelsPerMetre);
