/*
 * Turns recorded canvas submits back into plain SDL calls and times the whole list. replaySubmits
 * keeps the recorded order, because a target switch governs every draw after it until the next
 * switch, then presents and calls the optional finish hook before it reads the clock.
 */
#include "raw/raw_sdl.hpp"

#include <chrono>

namespace bench {

void replayOne(SDL_Renderer* r, const ke::Canvas::Submit& s) {
  using Kind = ke::Canvas::Submit::Kind;
  switch (s.kind) {
      case Kind::Clear:
        SDL_SetRenderDrawColor(r, s.clearColor.r, s.clearColor.g, s.clearColor.b, s.clearColor.a);
        SDL_RenderClear(r);
        break;
      case Kind::Target:
        SDL_SetRenderTarget(r, s.target);
        break;
      // clearColor doubles as the tint here: its rgb becomes the colour mod and its alpha the
      // alpha mod.
      case Kind::Copy:
        SDL_SetTextureBlendMode(s.texture, s.blend);
        SDL_SetTextureColorMod(s.texture, s.clearColor.r, s.clearColor.g, s.clearColor.b);
        SDL_SetTextureAlphaMod(s.texture, s.clearColor.a);
        SDL_RenderCopy(r, s.texture, &s.src, &s.dst);
        // Mods stay on the texture after the call, so they return to the neutral 255 for its next
        // user.
        SDL_SetTextureColorMod(s.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(s.texture, 255);
        break;
      case Kind::Geometry:
        if (s.texture) SDL_SetTextureBlendMode(s.texture, s.blend);
        else SDL_SetRenderDrawBlendMode(r, s.blend);
        SDL_RenderGeometry(r, s.texture, s.verts.data(), int(s.verts.size()), s.indices.data(), int(s.indices.size()));
        break;
  }
}

long long replaySubmits(SDL_Renderer* r, const std::vector<ke::Canvas::Submit>& submits, void (*finish)()) {
  auto t0 = std::chrono::steady_clock::now();
  for (const ke::Canvas::Submit& s : submits) replayOne(r, s);
  SDL_RenderPresent(r);
  // A software GL fills the pixels on its own threads after the calls return: waiting for them is the frame's cost.
  if (finish) finish();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
