#pragma once
// The game's icon, drawn in code: the cyan arrow craft on a dark rounded tile. The window shows it, and the
// install puts the same picture beside the desktop entry (kestrel --write-icon FILE).
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace kestrel {

// A size x size RGBA picture; the caller frees it. Null when SDL cannot make the surface.
SDL_Surface* drawWindowIcon(int size);
// Writes the icon as a PNG; false with the reason.
bool writeWindowIcon(const std::filesystem::path& file, int size, std::string& error);

}  // namespace kestrel
