/*
 * Finds the wanted component on the object at each call and does nothing, or returns an empty
 * value, when it is not there. Callers can therefore pass optional scene references straight in
 * without testing them. Nothing is cached between calls.
 */
#include "level/level_ui.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace kestrel::ui {

namespace {
ke::UIText* textOn(const ke::GameObject* o) { return o && !o->destroyed() ? o->get<ke::UIText>() : nullptr; }
ke::AudioSource* soundOn(const ke::GameObject* o) { return o && !o->destroyed() ? o->get<ke::AudioSource>() : nullptr; }
}  // namespace

// Assigns only on a difference, so a display rewritten with the same text each frame costs a
// comparison and no copy.
void setText(ke::GameObject* o, std::string_view t) {
  if (ke::UIText* c = textOn(o); c && c->text != t) c->text.assign(t);
}

std::string text(const ke::GameObject* o) {
  ke::UIText* c = textOn(o);
  return c ? c->text : std::string();
}

void appendText(ke::GameObject* o, std::string_view more) {
  if (ke::UIText* c = textOn(o)) c->text.append(more);
}

// Sets only typedLine; the text shown so far stays as it is.
void setTypedLine(ke::GameObject* o, std::string_view line) {
  if (ke::UIText* c = textOn(o)) c->typedLine.assign(line);
}

void setTextColour(ke::GameObject* o, ke::Color col) {
  if (ke::UIText* c = textOn(o)) c->color = col;
}

// Returns 0 when there is no text display, so a caller doing arithmetic with the size should
// expect that value.
float fontSize(const ke::GameObject* o) {
  ke::UIText* c = textOn(o);
  return c ? float(c->fontSize) : 0.0f;
}

// The size is cut to a whole number: 24.9 becomes 24.
void setFontSize(ke::GameObject* o, float size) {
  if (ke::UIText* c = textOn(o)) c->fontSize = int(size);
}

// Searches depth first: the object itself wins, then the whole subtree of the first child before
// the second child is looked at.
ke::GameObject* textObjectIn(ke::GameObject* o) {
  if (!o) return nullptr;
  if (textOn(o)) return o;
  for (ke::GameObject* ch : o->children())
    if (ke::GameObject* t = textObjectIn(ch)) return t;
  return nullptr;
}

void setImageEnabled(ke::GameObject* o, bool on) {
  if (ke::UIImage* i = o ? o->get<ke::UIImage>() : nullptr) i->setEnabled(on);
}

void setLocalPlacement(ke::GameObject* o, ke::Vec2 pos) {
  if (o) o->setLocalPosition({pos.x, pos.y, 0});
}

void setHeight(ke::GameObject* o, float height) {
  if (ke::UIRect* r = o ? o->get<ke::UIRect>() : nullptr) r->sizeDelta.y = height;
}

void playSound(ke::GameObject* o) {
  if (ke::AudioSource* s = soundOn(o)) s->play();
}
void stopSound(ke::GameObject* o) {
  if (ke::AudioSource* s = soundOn(o)) s->stop();
}
void pauseSound(ke::GameObject* o) {
  if (ke::AudioSource* s = soundOn(o)) s->pause();
}
void resumeSound(ke::GameObject* o) {
  if (ke::AudioSource* s = soundOn(o)) s->unPause();
}

void setTrigger(ke::GameObject* o, std::string_view trigger) {
  if (ke::Animator* a = o && !o->destroyed() ? o->get<ke::Animator>() : nullptr) a->setTrigger(std::string(trigger));
}

// lvMaster uses this to withdraw "default" before it sets "death".
void resetTrigger(ke::GameObject* o, std::string_view trigger) {
  if (ke::Animator* a = o && !o->destroyed() ? o->get<ke::Animator>() : nullptr) a->resetTrigger(std::string(trigger));
}

}  // namespace kestrel::ui
