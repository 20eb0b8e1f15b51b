#pragma once
// The screen-space UI pass: every active UICanvas (by sortingOrder, then scene order), its tree drawn depth first.
#include <vector>

namespace ke {

struct DrawContext;
class Engine;
class RenderModule;
class UICanvas;

// Records where every raycast target lies on a canvas of w x h pixels (RenderModule::recordUiHit), drawing nothing.
void layoutUiPass(RenderModule& module, Engine& engine, int w, int h, std::vector<UICanvas*>& roots);
// Returns the number of UI graphics drawn. `roots` is scratch space kept by the caller between frames.
// `hiddenToo`: inactive elements too (a scene load's unseen frame, making the pictures and texts they will show).
int drawUiPass(RenderModule& module, DrawContext& ctx, std::vector<UICanvas*>& roots, bool hiddenToo = false);

}  // namespace ke
