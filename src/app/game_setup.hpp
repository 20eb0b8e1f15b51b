#pragma once
// The one place that assembles the game: the engine, the game's component types and the engine modules.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"

struct SDL_Window;

namespace kestrel {

// A ready engine: game components registered, physics, rendering and sound modules added. No scene is loaded.
std::unique_ptr<ke::Engine> makeEngine(const ke::EngineConfig& cfg);

// Writes a PNG of the last rendered frame. False with the reason when the engine cannot draw.
bool writeScreenshot(ke::Engine& e, const std::filesystem::path& file, std::string& error);

// Points the renderer at a window (window mode). False with the reason when it cannot draw there.
bool attachWindow(ke::Engine& e, SDL_Window* window, std::string& error);

}  // namespace kestrel
