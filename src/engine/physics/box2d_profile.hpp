#pragma once
// Box2D's step profile, switched off (see box2d_profile.cpp).

namespace ke {

// Does nothing at run time: calling it links in the file that replaces Box2D's profile timers.
void linkBox2dProfileOff();

}  // namespace ke
