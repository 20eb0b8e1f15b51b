#pragma once
// The raw SDL2 baseline: replays a frame's recorded submits (clears, target switches, SDL_RenderGeometry batches
// with their textures and blend modes) with plain SDL calls on the same renderer. What the game's drawing is
// measured against: the game's own cost is everything above this.
#include <SDL.h>

#include <vector>

#include "engine/render/canvas.hpp"

namespace bench {

// One submit, as replaySubmits draws it.
void replayOne(SDL_Renderer* r, const ke::Canvas::Submit& s);
// Draws the submits and presents; returns the wall time in nanoseconds. `finish` (glFinish on OpenGL) is called
// after the present, so the time holds the filling as the game's own frames do.
long long replaySubmits(SDL_Renderer* r, const std::vector<ke::Canvas::Submit>& submits, void (*finish)() = nullptr);

}  // namespace bench
