// Box2D 2.4 times every step, and every island of every step, with gettimeofday for a profile (b2World::GetProfile)
// we never read: with a couple of hundred bullets (one island each) those clock reads were a tenth of the step.
// The library calls its timer through the PLT, so these definitions, exported from our executables, stand in for it.
// Only the profile's numbers change; nothing the simulation computes reads them.
#include "engine/physics/box2d_profile.hpp"

#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace ke {

void linkBox2dProfileOff() {}

}  // namespace ke
