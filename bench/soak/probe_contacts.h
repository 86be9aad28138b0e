// The probes' line for each body a probed instance's body touches: the other
// instance (object and id) and the contact's normal from this body into it.
#pragma once
#include <cstdio>
#include <box2d/box2d.h>
#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"

inline void Probe_PrintTouching(const CInstance* self, bool staticOnly, bool sayDisabled)
{
    if (!self->physicsObject || !self->physicsObject->body) return;
    const b2Body* body = self->physicsObject->body;
    for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        if (!edge->contact->IsTouching() || (staticOnly && edge->other->GetType() != b2_staticBody)) continue;
        b2WorldManifold m;
        edge->contact->GetWorldManifold(&m);
        const float sign = edge->contact->GetFixtureA()->GetBody() == body ? 1.0f : -1.0f;
        const CInstance* o = CPhysicsWorld::InstanceOf(edge->other);
        std::printf("  touches %s %d, normal %.2f,%.2f%s\n", o ? Object_GetName(o->object_index) : "-", o ? o->id : -1,
                    sign * m.normal.x, sign * m.normal.y,
                    sayDisabled && !edge->contact->IsEnabled() ? " (disabled)" : "");
    }
}
