#include "engine/physics/physics_joints.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"

namespace {

constexpr float kPiSingle = 3.1415927f;

struct JointRecord {
    PhysicsJoint joint;
    JointSpring spring;   // distance, wheel and weld joints
    bool rope;            // a distance joint free between 0 and its maximum
};

std::map<int32_t, JointRecord*> Joints;
int32_t NextJointId = 1;

JointRecord* RecordOf(PhysicsJoint* joint) { return reinterpret_cast<JointRecord*>(joint); }

void WakeBoth(b2Joint* j)
{
    PhysicsBody_Wake(j->GetBodyA());
    PhysicsBody_Wake(j->GetBodyB());
}

// Box2D's distance joint is rigid only while its minimum and maximum equal
// its length; a spring acts between a free minimum and maximum.
void ShapeDistance(b2DistanceJoint* d, bool rigid)
{
    const float length = d->GetLength();
    if (rigid) {
        d->SetMinLength(std::min(length, d->GetMinLength()));
        d->SetMaxLength(length);
        d->SetMinLength(length);
    } else {
        d->SetMaxLength(b2_maxFloat);
        d->SetMinLength(0.0f);
    }
}

void ApplySpring(b2Joint* j, const JointSpring& s)
{
    float stiffness = 0.0f, damping = 0.0f;
    switch (j->GetType()) {
    case e_distanceJoint:
        if (s.frequency > 0.0f)
            b2LinearStiffness(stiffness, damping, s.frequency, s.dampingRatio, j->GetBodyA(), j->GetBodyB());
        static_cast<b2DistanceJoint*>(j)->SetStiffness(stiffness);
        static_cast<b2DistanceJoint*>(j)->SetDamping(damping);
        ShapeDistance(static_cast<b2DistanceJoint*>(j), s.frequency <= 0.0f);
        break;
    case e_wheelJoint:
        b2LinearStiffness(stiffness, damping, s.frequency, s.dampingRatio, j->GetBodyA(), j->GetBodyB());
        static_cast<b2WheelJoint*>(j)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(j)->SetDamping(damping);
        break;
    case e_weldJoint:
        b2AngularStiffness(stiffness, damping, s.frequency, s.dampingRatio, j->GetBodyA(), j->GetBodyB());
        static_cast<b2WeldJoint*>(j)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(j)->SetDamping(damping);
        break;
    default:
        break;
    }
}

// A rope is a distance joint free between 0 and its maximum length.
bool IsRope(const b2Joint* j)
{
    if (j->GetType() != e_distanceJoint) return false;
    auto it = Joints.find(int32_t(const_cast<b2Joint*>(j)->GetUserData().pointer));
    return it != Joints.end() && it->second->rope;
}

// Box2D as built here ends the program when one of its checks of a value
// fails, where it would report the check and go on with the value. For the
// values a script can give past such a check, the check is reported through
// the physics assertion hook, and the value is stored in the joint's members
// as Box2D stores it after the check.
struct RevoluteMembers : b2RevoluteJoint {
    static void SetLimits(b2RevoluteJoint* j, float lower, float upper)
    {
        PhysicsAssertHook(lower <= upper, L"lower <= upper");
        if (lower <= upper) return j->SetLimits(lower, upper);
        if (lower == j->*(&RevoluteMembers::m_lowerAngle) && upper == j->*(&RevoluteMembers::m_upperAngle)) return;
        WakeBoth(j);
        j->*(&RevoluteMembers::m_lowerImpulse) = 0.0f;
        j->*(&RevoluteMembers::m_upperImpulse) = 0.0f;
        j->*(&RevoluteMembers::m_lowerAngle) = lower;
        j->*(&RevoluteMembers::m_upperAngle) = upper;
    }
};

struct PrismaticMembers : b2PrismaticJoint {
    static void SetTranslationLimits(b2PrismaticJoint* j, float lower, float upper)
    {
        PhysicsAssertHook(lower <= upper, L"m_lowerTranslation <= m_upperTranslation");
        j->*(&PrismaticMembers::m_lowerTranslation) = lower;
        j->*(&PrismaticMembers::m_upperTranslation) = upper;
    }
};

struct FrictionMembers : b2FrictionJoint {
    static void SetMaxForce(b2FrictionJoint* j, float force)
    {
        PhysicsAssertHook(std::isfinite(force) && force >= 0.0f, L"b2IsValid(force) && force >= 0.0f");
        j->*(&FrictionMembers::m_maxForce) = force;
    }
    static void SetMaxTorque(b2FrictionJoint* j, float torque)
    {
        PhysicsAssertHook(std::isfinite(torque) && torque >= 0.0f, L"b2IsValid(torque) && torque >= 0.0f");
        j->*(&FrictionMembers::m_maxTorque) = torque;
    }
};

struct PulleyMembers : b2PulleyJoint {
    // The ratio and the constant it gives, as the joint's constructor sets them.
    static void SetRatio(b2PulleyJoint* j, float ratio)
    {
        j->*(&PulleyMembers::m_ratio) = ratio;
        j->*(&PulleyMembers::m_constant) = j->*(&PulleyMembers::m_lengthA) + ratio * j->*(&PulleyMembers::m_lengthB);
    }
    static void ClearReaction(b2PulleyJoint* j) { j->*(&PulleyMembers::m_uB) = b2Vec2_zero; }
};

// Box2D sets the direction a distance joint's, a pulley's and a gear's
// reaction acts along only as it first solves the joint, and leaves it unset
// until then: a reaction read before the joint's first step (its impulse, 0,
// along that unset direction) came out of whatever the memory held, no number
// at times. The direction starts at zero instead, so a joint that has not
// acted reads no reaction; the solver sets it before its first use.
struct DistanceMembers : b2DistanceJoint {
    static void ClearReaction(b2DistanceJoint* j) { j->*(&DistanceMembers::m_u) = b2Vec2_zero; }
};

struct GearMembers : b2GearJoint {
    static void ClearReaction(b2GearJoint* j)
    {
        j->*(&GearMembers::m_JvAC) = b2Vec2_zero;
        j->*(&GearMembers::m_JwA) = 0.0f;
    }
};

void ClearReaction(b2Joint* j)
{
    switch (j->GetType()) {
    case e_distanceJoint: DistanceMembers::ClearReaction(static_cast<b2DistanceJoint*>(j)); break;
    case e_pulleyJoint: PulleyMembers::ClearReaction(static_cast<b2PulleyJoint*>(j)); break;
    case e_gearJoint: GearMembers::ClearReaction(static_cast<b2GearJoint*>(j)); break;
    default: break;
    }
}

}  // namespace

PhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef& definition, bool rope)
{
    // Box2D as built here ends the program on its check that a joint joins
    // two bodies, where it would report the check and go on: the check is
    // reported as Box2D reports it, and no joint is made (its two edges in
    // one body's list would leave a freed edge to the walk that destroys the
    // body's joints).
    PhysicsAssertHook(definition.bodyA != definition.bodyB, L"def->bodyA != def->bodyB");
    if (definition.bodyA == definition.bodyB) return nullptr;
    // A pulley checks that its ratio is not 0 as it is made, likewise: the
    // check is reported, and the pulley is made with a ratio of 1 and then
    // given 0.
    const bool ratioZero =
        definition.type == e_pulleyJoint && static_cast<const b2PulleyJointDef&>(definition).ratio == 0.0f;
    b2PulleyJointDef unitRatio;
    if (ratioZero) {
        unitRatio = static_cast<const b2PulleyJointDef&>(definition);
        unitRatio.ratio = 1.0f;
    }
    b2Joint* j = world->world->CreateJoint(ratioZero ? &unitRatio : &definition);
    ClearReaction(j);
    if (ratioZero) {
        PhysicsAssertHook(false, L"def->ratio != 0.0f");
        PulleyMembers::SetRatio(static_cast<b2PulleyJoint*>(j), 0.0f);
    }
    auto* record = new JointRecord{{world, j, NextJointId++}, {0.0f, 0.0f}, rope};
    j->GetUserData().pointer = uintptr_t(record->joint.id);
    Joints[record->joint.id] = record;
    if (j->GetType() == e_distanceJoint) {
        auto* d = static_cast<b2DistanceJoint*>(j);
        if (rope) {
            d->SetMaxLength(b2_maxFloat);
            d->SetMinLength(0.0f);
            d->SetMaxLength(d->GetLength());
        } else {
            ShapeDistance(d, true);
        }
    }
    return &record->joint;
}

PhysicsJoint* PhysicsJoint_Find(int32_t id)
{
    auto it = Joints.find(id);
    return it == Joints.end() ? nullptr : &it->second->joint;
}

PhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint)
{
    if (!joint) return nullptr;
    PhysicsJoint* found = PhysicsJoint_Find(int32_t(const_cast<b2Joint*>(joint)->GetUserData().pointer));
    return found && found->joint == joint ? found : nullptr;
}

bool PhysicsJoint_Delete(int32_t id)
{
    auto it = Joints.find(id);
    if (it == Joints.end()) return false;
    // A gear turns with two joints and reads the first body of each as it
    // steps, and Box2D leaves it to its user to destroy a gear before either
    // joint: a gear left behind its joint keeps reading that body, which
    // nothing then ties to the gear, and steps on freed memory once it goes
    // (its instance ends, or changes object). The gears of a joint go first.
    if (const b2JointType type = it->second->joint.joint->GetType();
        type == e_revoluteJoint || type == e_prismaticJoint) {
        const b2Joint* turned = it->second->joint.joint;
        std::vector<int32_t> gears;
        for (const auto& [gearId, gear] : Joints)
            if (gear->joint.joint->GetType() == e_gearJoint) {
                auto* g = static_cast<b2GearJoint*>(gear->joint.joint);
                if (g->GetJoint1() == turned || g->GetJoint2() == turned) gears.push_back(gearId);
            }
        for (int32_t gearId : gears) PhysicsJoint_Delete(gearId);
        it = Joints.find(id);
    }
    JointRecord* record = it->second;
    Joints.erase(it);
    b2Joint* joint = record->joint.joint;
    b2Body* bodies[2] = {joint->GetBodyA(), joint->GetBodyB()};
    const bool keptApart = !joint->GetCollideConnected();
    {
        // Box2D wakes both bodies as a joint goes.
        const PhysicsSleepTimesKept kept(bodies[0], bodies[1]);
        record->joint.world->world->DestroyJoint(joint);
    }
    delete record;
    // Box2D made no contact for bodies the joint kept apart and looks for one
    // only once a fixture moves or is refiltered: both are looked at again.
    if (keptApart)
        for (b2Body* body : bodies)
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    return true;
}

void PhysicsJoint_Forget(b2Joint* joint)
{
    if (PhysicsJoint* found = PhysicsJoint_FindByLibraryJoint(joint)) {
        auto it = Joints.find(found->id);
        delete it->second;
        Joints.erase(it);
    }
}

void PhysicsJoint_DeleteAttached(CPhysicsWorld*, b2Body* body)
{
    // The ids first, then the deletions: a joint can hold both its edges in
    // this body's list (a gear takes the second body of each of its joints,
    // the same body when both join the same two), and deleting it frees the
    // next edge a walk of the list would read.
    std::vector<int32_t> ids;
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next)
        if (PhysicsJoint* found = PhysicsJoint_FindByLibraryJoint(edge->joint))
            if (std::find(ids.begin(), ids.end(), found->id) == ids.end()) ids.push_back(found->id);
    for (int32_t id : ids) PhysicsJoint_Delete(id);
}

void PhysicsJoint_DeleteAllOf(CPhysicsWorld* world)
{
    // The ids first, then the deletions: deleting a joint deletes the gears
    // that go with it, which may be the next entry a walk would read.
    std::vector<int32_t> ids;
    for (const auto& [id, record] : Joints)
        if (record->joint.world == world) ids.push_back(id);
    for (int32_t id : ids) PhysicsJoint_Delete(id);
}

void PhysicsJoint_FreeAll()
{
    for (auto& entry : Joints) delete entry.second;
    Joints.clear();
    // No id is held any more: the next joint is numbered as at start-up.
    NextJointId = 1;
}

void PhysicsJoint_EnableMotor(PhysicsJoint* joint, bool on)
{
    b2Joint* j = joint->joint;
    // Box2D's joint setters wake both bodies as a value changes.
    const PhysicsSleepTimesKept kept(j->GetBodyA(), j->GetBodyB());
    switch (j->GetType()) {
    case e_revoluteJoint:
        WakeBoth(j);
        static_cast<b2RevoluteJoint*>(j)->EnableMotor(on);
        break;
    case e_prismaticJoint:
        WakeBoth(j);
        static_cast<b2PrismaticJoint*>(j)->EnableMotor(on);
        break;
    case e_wheelJoint:
        WakeBoth(j);
        static_cast<b2WheelJoint*>(j)->EnableMotor(on);
        break;
    default:
        break;
    }
}

double PhysicsJoint_GetValue(PhysicsJoint* joint, int32_t value)
{
    b2Joint* j = joint->joint;
    const CPhysicsWorld* w = joint->world;
    const float scale = w->pixelToMetre;
    // The library turns a joint's last impulse into a force (or torque) by
    // multiplying it by the inverse time step it is given. Read literally,
    // "1 / update speed" as that inverse would give impulse / speed, a value
    // that shrinks as the world steps faster; the library's own inverse time
    // step is the steps per second, so the update speed itself is passed and
    // forces come out in newtons (torques in newton metres) at the rate the
    // world steps, the same at every update speed.
    const CPhysicsWorld* active = Physics_ActiveWorld();
    const float activeInverse = active && active->updateSpeed ? float(active->updateSpeed) : 0.0f;
    const float ownInverse = float(w->updateSpeed);
    const b2JointType type = j->GetType();
    const JointSpring& spring = RecordOf(joint)->spring;
    switch (value) {
    case JOINT_ANCHOR_1_X: return j->GetAnchorA().x / scale;
    case JOINT_ANCHOR_1_Y: return j->GetAnchorA().y / scale;
    case JOINT_ANCHOR_2_X: return j->GetAnchorB().x / scale;
    case JOINT_ANCHOR_2_Y: return j->GetAnchorB().y / scale;
    case JOINT_REACTION_FORCE_X: return j->GetReactionForce(activeInverse).x;
    case JOINT_REACTION_FORCE_Y: return j->GetReactionForce(activeInverse).y;
    case JOINT_REACTION_TORQUE: return j->GetReactionTorque(activeInverse);
    case JOINT_MOTOR_SPEED:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMotorSpeed();
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetMotorSpeed();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMotorSpeed();
        return 0;
    case JOINT_ANGLE:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetJointAngle();
        if (type == e_weldJoint) return static_cast<b2WeldJoint*>(j)->GetReferenceAngle();
        return 0;
    case JOINT_MOTOR_TORQUE:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMotorTorque(ownInverse);
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMotorTorque(ownInverse);
        return 0;
    case JOINT_MAX_MOTOR_TORQUE:
        if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMaxMotorTorque();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMaxMotorTorque();
        return 0;
    case JOINT_TRANSLATION:
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetJointTranslation() / scale;
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetJointTranslation() / scale;
        return 0;
    case JOINT_SPEED:
        if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetJointSpeed();
        if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetJointLinearSpeed();
        return 0;
    case JOINT_MOTOR_FORCE:
        return type == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(j)->GetMotorForce(ownInverse) : 0;
    case JOINT_MAX_MOTOR_FORCE:
        return type == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(j)->GetMaxMotorForce() : 0;
    case JOINT_LENGTH_1:
        if (type == e_distanceJoint && !IsRope(j)) return static_cast<b2DistanceJoint*>(j)->GetLength() / scale;
        if (type == e_pulleyJoint) return static_cast<b2PulleyJoint*>(j)->GetLengthA() / scale;
        return 0;
    case JOINT_LENGTH_2:
        return type == e_pulleyJoint ? static_cast<b2PulleyJoint*>(j)->GetLengthB() / scale : 0;
    case JOINT_DAMPING_RATIO:
        return (type == e_distanceJoint && !IsRope(j)) || type == e_wheelJoint || type == e_weldJoint
                   ? spring.dampingRatio
                   : 0;
    case JOINT_FREQUENCY:
        return (type == e_distanceJoint && !IsRope(j)) || type == e_wheelJoint || type == e_weldJoint ? spring.frequency
                                                                                                       : 0;
    case JOINT_LOWER_ANGLE_LIMIT:
        return type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(j)->GetLowerLimit() * 180.0f / kPiSingle : 0;
    case JOINT_UPPER_ANGLE_LIMIT:
        return type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(j)->GetUpperLimit() * 180.0f / kPiSingle : 0;
    case JOINT_ANGLE_LIMITS:
        return type == e_revoluteJoint && static_cast<b2RevoluteJoint*>(j)->IsLimitEnabled() ? 1 : 0;
    case JOINT_MAX_LENGTH:
        return IsRope(j) ? static_cast<b2DistanceJoint*>(j)->GetMaxLength() / scale : 0;
    case JOINT_MAX_TORQUE:
        return type == e_frictionJoint ? static_cast<b2FrictionJoint*>(j)->GetMaxTorque() : 0;
    case JOINT_MAX_FORCE:
        return type == e_frictionJoint ? static_cast<b2FrictionJoint*>(j)->GetMaxForce() : 0;
    default:
        return 0;
    }
}

void PhysicsJoint_SetValue(PhysicsJoint* joint, int32_t value, float v)
{
    b2Joint* j = joint->joint;
    const PhysicsSleepTimesKept kept(j->GetBodyA(), j->GetBodyB());
    const float scale = joint->world->pixelToMetre;
    const b2JointType type = j->GetType();
    JointSpring& spring = RecordOf(joint)->spring;
    const bool springy = (type == e_distanceJoint && !IsRope(j)) || type == e_wheelJoint || type == e_weldJoint;
    switch (value) {
    case JOINT_MOTOR_SPEED:
        if (type == e_revoluteJoint) WakeBoth(j), static_cast<b2RevoluteJoint*>(j)->SetMotorSpeed(v);
        else if (type == e_prismaticJoint) WakeBoth(j), static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(v);
        else if (type == e_wheelJoint) WakeBoth(j), static_cast<b2WheelJoint*>(j)->SetMotorSpeed(v);
        break;
    case JOINT_MAX_MOTOR_TORQUE:
        if (type == e_revoluteJoint) static_cast<b2RevoluteJoint*>(j)->SetMaxMotorTorque(v);
        else if (type == e_wheelJoint) static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(v);
        break;
    case JOINT_MAX_MOTOR_FORCE:
        if (type == e_prismaticJoint) static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(v);
        break;
    case JOINT_LENGTH_1:
        if (type == e_distanceJoint && !IsRope(j)) {
            static_cast<b2DistanceJoint*>(j)->SetLength(v * scale);
            ApplySpring(j, spring);
        }
        break;
    case JOINT_DAMPING_RATIO:
        if (springy) {
            spring.dampingRatio = v;
            ApplySpring(j, spring);
        }
        break;
    case JOINT_FREQUENCY:
        if (springy) {
            spring.frequency = v;
            ApplySpring(j, spring);
        }
        break;
    case JOINT_LOWER_ANGLE_LIMIT:
        if (type == e_revoluteJoint) {
            auto* r = static_cast<b2RevoluteJoint*>(j);
            RevoluteMembers::SetLimits(r, v * kPiSingle / 180.0f, r->GetUpperLimit());
        }
        break;
    case JOINT_UPPER_ANGLE_LIMIT:
        if (type == e_revoluteJoint) {
            auto* r = static_cast<b2RevoluteJoint*>(j);
            RevoluteMembers::SetLimits(r, r->GetLowerLimit(), v * kPiSingle / 180.0f);
        }
        break;
    case JOINT_ANGLE_LIMITS:
        if (type == e_revoluteJoint) static_cast<b2RevoluteJoint*>(j)->EnableLimit(v > 0.5f);
        break;
    case JOINT_MAX_LENGTH:
        if (IsRope(j)) {
            auto* d = static_cast<b2DistanceJoint*>(j);
            d->SetLength(v * scale);
            d->SetMaxLength(d->GetLength());
        }
        break;
    case JOINT_MAX_TORQUE:
        if (type == e_frictionJoint) FrictionMembers::SetMaxTorque(static_cast<b2FrictionJoint*>(j), v);
        break;
    case JOINT_MAX_FORCE:
        if (type == e_frictionJoint) FrictionMembers::SetMaxForce(static_cast<b2FrictionJoint*>(j), v);
        break;
    default:
        break;
    }
}

void PhysicsJoint_SetTranslationLimits(PhysicsJoint* joint, float lower, float upper)
{
    if (joint && joint->joint->GetType() == e_prismaticJoint)
        PrismaticMembers::SetTranslationLimits(static_cast<b2PrismaticJoint*>(joint->joint), lower, upper);
}

void PhysicsJoint_SetSpring(PhysicsJoint* joint, float frequency, float dampingRatio)
{
    if (!joint) return;
    RecordOf(joint)->spring = {frequency, dampingRatio};
    ApplySpring(joint->joint, RecordOf(joint)->spring);
}
