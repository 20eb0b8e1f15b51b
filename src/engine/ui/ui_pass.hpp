#pragma once
// The screen-space UI pass: every active UICanvas (by sortingOrder, then scene order), its tree drawn depth first.
namespace ke {

struct DrawContext;
class RenderModule;

// Returns the number of UI graphics drawn.
int drawUiPass(RenderModule& module, DrawContext& ctx);

}  // namespace ke
