#include "economy/getMoney.hpp"

#include "core/prefs_store.hpp"
#include "core/text_format.hpp"
#include "engine/engine.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

void getMoney::onEnable() {
  stopSequence("bl");  // one cycle per label, however often it is enabled
  startSequence(bl(), "bl");
}

ke::Sequence getMoney::bl() {
  for (;;) {
    ui::setText(&gameObject(), formatInt(PrefsStore(engine()).getInt(keys::money)));
    co_await ke::seconds(0.3f);
  }
}

}  // namespace kestrel
