/*
 * Replaces the text once, at start, handing over the current text as the fallback.
 */
#include "menus/languageTxt.hpp"

#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_text.hpp"

namespace kestrel {

void languageTxt::start() {
  if (auto* t = gameObject().get<ke::UIText>()) t->text = translated(engine(), texts, t->text);
}

}  // namespace kestrel
