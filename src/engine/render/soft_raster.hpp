#pragma once
// The canvas's untextured triangles filled into a pixel buffer of our own (ARGB8888, row-major), for pictures
// made on the CPU: SDL's software triangle filler tests every pixel of a triangle's box and costs 20-40 ns a
// pixel, which made a wall's picture take 30-60 ms; spans between the edges filled here cost a small fraction.
// As SDL's: corners on whole pixels, and the same coverage rule for every triangle (pixel centres, half-open spans
// and rows), so a mesh of triangles sharing edges covers each pixel once. Colours are interpolated across the triangle; blending as SDL's
// (None: written; Blend: over, straight alpha; Add: added, alpha kept).
#include <SDL.h>

#include <cstdint>

namespace ke {

// `ox, oy`: the buffer holds the window [ox, ox + w) x [oy, oy + h) of a larger picture whose coordinates the
// vertices are in (a tile): corners snap as they would in the whole picture, so tiles join without a seam.
void rasterTriangles(uint32_t* pixels, int w, int h, const SDL_Vertex* verts, const int* indices, int indexCount,
                     SDL_BlendMode mode, int ox = 0, int oy = 0);

}  // namespace ke
