// The rigid-body dynamics under each tank: mass and one moment of inertia, an orientation, force
// and torque accumulators, linear and angular momentum, a position with heading, pitch and roll,
// and four drags. The body keeps momentum, not velocity, so impulses add to momentum directly.
// A physics step clears the accumulators, adds forces and torques, then calls IntegrateMomentum
// and IntegratePose. The game's rows may make a force, an impulse, a torque or a drag no number or
// infinite: a force or an impulse that is no number adds nothing and a larger one than kMostForce
// adds that largest one (but for an upward force or impulse added, which adds nothing: it would
// carry the body above the world for good; a gravity row below 0 lifts the body as any such row
// does), a torque that is no finite number adds nothing, an infinite drag stops the motion and one
// that is no number brakes nothing, so that the momentum stays a number and the body goes on
// moving.
#pragma once

#include <cstdint>

// The largest force the motion can use, 2^63: the own tank's step judges its speed by the square
// of its momentum, and the momentum of a larger force can leave that square beyond any number, or
// carry the tank in one step farther than the mover can follow.
inline constexpr float kMostForce = 0x1p63f;

// A force within the largest the motion can use; NaN is none. A drive or weight from a row of
// infinity, or a product that overflows, pushes with that largest force of its sign.
float HeldForce(float f);

// A drag's part proportional to the speed and its constant part (times mass or inertia).
struct RigidBodyDrag {
  float linear = 0.0f;
  float constant = 0.0f;
};

class CRigidBody {
 public:
  CRigidBody() = default;
  virtual ~CRigidBody() = default;

  // Refuses (-1, nothing changed) a mass or inertia below 0.0001, or not a number; else 0.
  std::int32_t SetMass(float m);
  std::int32_t SetInertia(float i);
  // World coordinates, each axis held (HeldForce), an upward force beyond the largest none.
  std::int32_t AddForce(float fx, float fy, float fz);
  // Along the forward axis; forces within +-0.001 are ignored.
  std::int32_t AddForwardForce(float f);
  // Along the side axis, with a torque about the up axis of lever x f; within +-0.001 ignored.
  std::int32_t AddSideForce(float f, float lever);
  // The thrust that rights a turned-over tank.
  std::int32_t ApplyFlipThrust(float a, float b, float leverA, float leverB);
  std::int32_t ApplyGravity(float g);
  // A torque turning the up axis toward the target direction, growing with the angle until
  // |up x target| x gain reaches 1, at least the share L = tilt constant / k x 1.5 (for k > 1)
  // while the body lies on its side, reversed while it is upside down.
  std::int32_t ApplyLevelingTorque(float k, float gain, const float* target);
  // Impulses, each axis's held as a force is (HeldForce), but for an upward one beyond the
  // largest force, which is none, as an upward force is (AddForce).
  std::int32_t AddVelocity(float x, float y, float z);
  std::int32_t AddAngularVelocity(float x, float y, float z);
  // Adds force and torque over dt seconds, with the drags braking forward motion, spin about
  // the unit axis, sideways motion and tilt; a brake may stop a motion but never reverse it.
  std::int32_t IntegrateMomentum(float dt, const float* axis);
  // Turns the orientation and moves the position by the momentum over dt seconds; momenta within
  // +-0.001 on every axis move nothing.
  std::int32_t IntegratePose(float dt);
  std::int32_t RaiseTo(float z);
  // Rebuilds the orthonormal axes from heading, pitch and roll; every place that sets the angles
  // directly calls it.
  void SetOrientationFromAngles();

  float mass = 1.0f;
  float inertia = 1.0f;
  float inverseMass = 1.0f;
  float inverseInertia = 1.0f;
  RigidBodyDrag forwardDrag;
  RigidBodyDrag lateralDrag;
  RigidBodyDrag spinDrag;
  RigidBodyDrag tiltDrag;
  // Rows: the forward, side and up axes in world coordinates.
  float orientation[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  float force[3] = {0.0f, 0.0f, 0.0f};
  float torque[3] = {0.0f, 0.0f, 0.0f};
  float momentum[3] = {0.0f, 0.0f, 0.0f};
  float angularMomentum[3] = {0.0f, 0.0f, 0.0f};
  float position[3] = {0.0f, 0.0f, 0.0f};
  float heading = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
};
