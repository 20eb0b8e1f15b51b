#pragma once
// The render components in one include: camera, drawables (sprites, lines, tiled backdrops), effects, the module.
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/post_effect.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tiled_sprite.hpp"
