/*
 * Each change method flips its saved flag and then calls the matching set method, which reads the
 * flag back and applies it to the label and the engine. The start step calls the same set methods
 * without flipping anything, so the saved choices take effect as soon as the screen starts.
 */
#include "menus/SetOptions.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"
#include "engine/render/camera.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

namespace {
constexpr ke::Color kOn{1, 1, 1, 1};
constexpr ke::Color kOff{1, 1, 1, 0.5f};
}  // namespace

void SetOptions::start() {
  setquality();
  setsfx();
  setMusic();
}

void SetOptions::changeQuality() {
  PrefsStore(engine()).toggle(keys::quality);
  setquality();
}

void SetOptions::changesfx() {
  PrefsStore(engine()).toggle(keys::sfx);
  setsfx();
}

void SetOptions::changeMusic() {
  PrefsStore(engine()).toggle(keys::music);
  setMusic();
}

void SetOptions::setquality() {
  ke::Engine& e = engine();
  const bool reduced = PrefsStore(e).isSet(keys::quality);
  ui::setTextColour(ui::textObjectIn(quality.get()), reduced ? kOff : kOn);
  // Going back to full quality sends the camera no message, so effects already dropped are not
  // restored here.
  e.platform().qualityLevel = reduced ? 1 : 0;
  // A camera showing effects now drops them at once, as a level's camera does when it starts.
  if (reduced)
    if (ke::Camera* c = ke::Camera::current(e)) e.sendMessage(c->gameObject(), "DestroyPostProcess", false);
}

void SetOptions::setVolume(ke::MixGroup g, bool muted) {
  // The value is in decibels, so 0 means unchanged gain, not silence.
  if (auto* a = engine().module<ke::AudioModule>()) a->mixer(g).setFloat("volume", muted ? kMutedDb : 0.0f);
}

void SetOptions::setsfx() {
  const bool muted = PrefsStore(engine()).isSet(keys::sfx);
  ui::setTextColour(ui::textObjectIn(sfx.get()), muted ? kOff : kOn);
  setVolume(mixer, muted);
}

void SetOptions::setMusic() {
  const bool muted = PrefsStore(engine()).isSet(keys::music);
  ui::setTextColour(ui::textObjectIn(music.get()), muted ? kOff : kOn);
  setVolume(musicmixer, muted);
}

}  // namespace kestrel
