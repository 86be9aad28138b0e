// Joints between the bodies of two instances, by id: ids count from 1 across
// every kind and world and are never given out again. The record keeps the
// library joint and the world it lives in.
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

class CPhysicsWorld;

struct PhysicsJoint {
    CPhysicsWorld* world;
    b2Joint* joint;
    int32_t id;
};

enum PhysicsJointValue : int32_t {
    JOINT_ANCHOR_1_X, JOINT_ANCHOR_1_Y, JOINT_ANCHOR_2_X, JOINT_ANCHOR_2_Y, JOINT_REACTION_FORCE_X,
    JOINT_REACTION_FORCE_Y, JOINT_REACTION_TORQUE, JOINT_MOTOR_SPEED, JOINT_ANGLE, JOINT_MOTOR_TORQUE,
    JOINT_MAX_MOTOR_TORQUE, JOINT_TRANSLATION, JOINT_SPEED, JOINT_MOTOR_FORCE, JOINT_MAX_MOTOR_FORCE,
    JOINT_LENGTH_1, JOINT_LENGTH_2, JOINT_DAMPING_RATIO, JOINT_FREQUENCY, JOINT_LOWER_ANGLE_LIMIT,
    JOINT_UPPER_ANGLE_LIMIT, JOINT_ANGLE_LIMITS, JOINT_MAX_LENGTH, JOINT_MAX_TORQUE, JOINT_MAX_FORCE,
};

// Creates the joint in the world; the new record (its id is the next one),
// or null for a joint of one body with itself (see physics_joints.cpp).
PhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef& definition, bool rope = false);
PhysicsJoint* PhysicsJoint_Find(int32_t id);
PhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint);
bool PhysicsJoint_Delete(int32_t id);
void PhysicsJoint_EnableMotor(PhysicsJoint* joint, bool on);
double PhysicsJoint_GetValue(PhysicsJoint* joint, int32_t value);
void PhysicsJoint_SetValue(PhysicsJoint* joint, int32_t value, float v);

// Deletes every joint attached to a body, or every joint of a world.
void PhysicsJoint_DeleteAttached(CPhysicsWorld* world, b2Body* body);
void PhysicsJoint_DeleteAllOf(CPhysicsWorld* world);
// The library destroyed the joint with its body: the record goes.
void PhysicsJoint_Forget(b2Joint* joint);
void PhysicsJoint_FreeAll();

// The translation limits of a prismatic joint as given, its upper limit
// below its lower one included (see Box2D's checks in physics_joints.cpp).
void PhysicsJoint_SetTranslationLimits(PhysicsJoint* joint, float lower, float upper);

// Frequency (hertz) and damping ratio as the stiffness and damping Box2D
// takes; the joint keeps the pair so that they can be read back.
struct JointSpring {
    float frequency;
    float dampingRatio;
};
void PhysicsJoint_SetSpring(PhysicsJoint* joint, float frequency, float dampingRatio);
