#include "engine/physics/physics_debug_draw.h"

#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"

PhysicsDrawAccess PhysicsDraw_Access = {};

namespace {

bool CanDraw()
{
    const PhysicsDrawAccess& a = PhysicsDraw_Access;
    return a.setColour && a.line && a.triangle && a.ellipse;
}

// Each channel times 256 (not 255), keeping the low byte.
uint32_t EngineColour(const b2Color& c)
{
    auto channel = [](float v) { return uint32_t(int32_t(v * 256.0f)) & 0xFFu; };
    return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16;
}

void Line(b2Vec2 a, b2Vec2 b, float k) { PhysicsDraw_Access.line(a.x * k, a.y * k, b.x * k, b.y * k); }

}  // namespace

uint32_t PhysicsDebug_LibraryFlags(uint32_t flags)
{
    uint32_t out = 0;
    if (flags & 1) out |= b2Draw::e_shapeBit;
    if (flags & 2) out |= b2Draw::e_jointBit;
    if (flags & 4) out |= b2Draw::e_centerOfMassBit;
    if (flags & 8) out |= b2Draw::e_aabbBit;
    if (flags & 64) out |= b2Draw::e_pairBit;
    return out;
}

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    if (!CanDraw() || count <= 0) return;
    const float k = 1.0f / world->pixelToMetre;
    PhysicsDraw_Access.setColour(EngineColour(colour));
    for (int32 i = 0; i < count; ++i) Line(v[i], v[(i + 1) % count], k);
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    if (!CanDraw()) return;
    const float k = 1.0f / world->pixelToMetre;
    PhysicsDraw_Access.setColour(EngineColour(colour));
    for (int32 i = 2; i < count; ++i)
        PhysicsDraw_Access.triangle(v[0].x * k, v[0].y * k, v[i - 1].x * k, v[i - 1].y * k, v[i].x * k, v[i].y * k);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float radius, const b2Color& colour)
{
    if (!CanDraw()) return;
    const float k = 1.0f / world->pixelToMetre;
    PhysicsDraw_Access.setColour(EngineColour(colour));
    PhysicsDraw_Access.ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2&, const b2Color& colour)
{
    if (!CanDraw()) return;
    const float k = 1.0f / world->pixelToMetre;
    PhysicsDraw_Access.setColour(EngineColour(colour));
    PhysicsDraw_Access.ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour)
{
    if (!CanDraw()) return;
    PhysicsDraw_Access.setColour(EngineColour(colour));
    Line(p1, p2, 1.0f / world->pixelToMetre);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf)
{
    if (!CanDraw()) return;
    const float k = 1.0f / world->pixelToMetre;
    PhysicsDraw_Access.setColour(255);
    Line(xf.p, xf.p + 0.4f * xf.q.GetXAxis(), k);
    PhysicsDraw_Access.setColour(16711680);
    Line(xf.p, xf.p + 0.4f * xf.q.GetYAxis(), k);
}

namespace {

// Joints in the world view: segments of one colour through the renderer's
// own segment slot (Box2D's own joint drawing adds circles and angle lines
// and colours by kind). A distance joint joins its anchors; a pulley joins
// each anchor to its ground anchor and the two ground anchors; a mouse joint
// is not drawn; any other joint runs from body A's origin to anchor A, to
// anchor B and to body B's origin.
void DrawJoints(CPhysicsDebugRender& render, b2World* world)
{
    const b2Color colour(0.5f, 0.8f, 0.8f);
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        const b2Vec2 x1 = j->GetBodyA()->GetTransform().p, x2 = j->GetBodyB()->GetTransform().p;
        const b2Vec2 p1 = j->GetAnchorA(), p2 = j->GetAnchorB();
        switch (j->GetType()) {
        case e_distanceJoint:
            render.DrawSegment(p1, p2, colour);
            break;
        case e_pulleyJoint: {
            const auto* pulley = static_cast<const b2PulleyJoint*>(j);
            const b2Vec2 s1 = pulley->GetGroundAnchorA(), s2 = pulley->GetGroundAnchorB();
            render.DrawSegment(s1, p1, colour);
            render.DrawSegment(s2, p2, colour);
            render.DrawSegment(s1, s2, colour);
            break;
        }
        case e_mouseJoint:
            break;
        default:
            render.DrawSegment(x1, p1, colour);
            render.DrawSegment(p1, p2, colour);
            render.DrawSegment(x2, p2, colour);
            break;
        }
    }
}

}  // namespace

void PhysicsDebug_DrawWorld(CPhysicsWorld* world, uint32_t flags)
{
    CPhysicsDebugRender render(world);
    const uint32_t library = PhysicsDebug_LibraryFlags(flags);
    world->world->SetDebugDraw(&render);
    // Shapes, then joints, then the rest, each pass in its own colours.
    render.SetFlags(library & b2Draw::e_shapeBit);
    world->world->DebugDraw();
    if (library & b2Draw::e_jointBit) DrawJoints(render, world->world);
    render.SetFlags(library & ~(b2Draw::e_shapeBit | b2Draw::e_jointBit));
    world->world->DebugDraw();
    // Nothing is drawn by a later step.
    render.SetFlags(0);
    world->world->SetDebugDraw(nullptr);
}

void PhysicsDebug_DrawObject(const CPhysicsObject* object, float k)
{
    if (!object || !object->body || !CanDraw()) return;
    const b2Body* body = object->body;
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            // Around the body's position: the circle's own offset is not shown.
            const b2Vec2 c = body->GetPosition();
            const float r = shape->m_radius;
            PhysicsDraw_Access.ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            const int32 n = polygon->m_count;
            for (int32 i = 0; i < n; ++i)
                Line(b2Mul(xf, polygon->m_vertices[i]), b2Mul(xf, polygon->m_vertices[(i + 1) % n]), k);
        }
    }
    for (const b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        b2Joint* j = edge->joint;
        const b2Vec2 a = j->GetAnchorA();
        switch (j->GetType()) {
        case e_revoluteJoint: {
            const float x = a.x * k, y = a.y * k;
            PhysicsDraw_Access.line(x - 2, y - 2, x + 2, y + 2);
            PhysicsDraw_Access.line(x - 2, y + 2, x + 2, y - 2);
            break;
        }
        case e_prismaticJoint:
            Line(a, body->GetPosition(), k);
            break;
        case e_distanceJoint:
            Line(a, j->GetAnchorB(), k);
            break;
        case e_pulleyJoint: {
            const auto* p = static_cast<const b2PulleyJoint*>(j);
            const bool isA = j->GetBodyA() == body;
            Line(isA ? p->GetAnchorA() : p->GetAnchorB(), isA ? p->GetGroundAnchorA() : p->GetGroundAnchorB(), k);
            Line(p->GetGroundAnchorA(), p->GetGroundAnchorB(), k);
            break;
        }
        default:
            break;
        }
    }
}
