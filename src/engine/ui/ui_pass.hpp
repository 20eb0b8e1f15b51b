#pragma once
// The screen-space UI pass: every active UICanvas (by sortingOrder, then scene order), its tree drawn depth first.
#include <vector>

namespace ke {

struct DrawContext;
class RenderModule;
class UICanvas;

// Returns the number of UI graphics drawn. `roots` is scratch space kept by the caller between frames.
int drawUiPass(RenderModule& module, DrawContext& ctx, std::vector<UICanvas*>& roots);

}  // namespace ke
