/*
 * Drives scene objects from animation curves through a table of targets, one per distinct object
 * and property, shared by the clips. bind builds the table and records the value each target has
 * at that moment; sample follows the per-curve indices to evaluate and write, and restoreOthers
 * uses the per-clip masks to put recorded values back. bind has to run first, and again when clips
 * or their curves are reordered, since the indices follow that order.
 */
#include "engine/anim/clip_rig.hpp"

#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace ke {

static bool isColour(AnimProperty p) {
  return p == AnimProperty::Alpha || p == AnimProperty::ColorR || p == AnimProperty::ColorG || p == AnimProperty::ColorB;
}

// Scale reports x alone, so bind keeps y apart in initialY. A colour property without a colour
// reads as 1.
float ClipRig::read(GameObject& o, const Target& t) {
  Vec3 p = o.localPosition(), s = o.localScale();
  switch (t.prop) {
    case AnimProperty::PositionX: return p.x;
    case AnimProperty::PositionY: return p.y;
    case AnimProperty::PositionZ: return p.z;
    case AnimProperty::ScaleX: return s.x;
    case AnimProperty::ScaleY: return s.y;
    case AnimProperty::Scale: return s.x;
    case AnimProperty::Rotation: return o.localRotation().zDegrees();
    case AnimProperty::Alpha: return t.color ? t.color->a : 1;
    case AnimProperty::ColorR: return t.color ? t.color->r : 1;
    case AnimProperty::ColorG: return t.color ? t.color->g : 1;
    case AnimProperty::ColorB: return t.color ? t.color->b : 1;
    case AnimProperty::Active: return o.activeSelf() ? 1 : 0;
  }
  return 0;
}

// The vector cases read the current value and change only their own components, so separate X and
// Y curves on one object do not wipe each other out. Scale leaves z alone.
void ClipRig::write(GameObject& o, const Target& t, float v) {
  switch (t.prop) {
    case AnimProperty::PositionX: { Vec3 p = o.localPosition(); p.x = v; o.setLocalPosition(p); break; }
    case AnimProperty::PositionY: { Vec3 p = o.localPosition(); p.y = v; o.setLocalPosition(p); break; }
    case AnimProperty::PositionZ: { Vec3 p = o.localPosition(); p.z = v; o.setLocalPosition(p); break; }
    case AnimProperty::ScaleX: { Vec3 s = o.localScale(); s.x = v; o.setLocalScale(s); break; }
    case AnimProperty::ScaleY: { Vec3 s = o.localScale(); s.y = v; o.setLocalScale(s); break; }
    case AnimProperty::Scale: { Vec3 s = o.localScale(); s.x = v; s.y = v; o.setLocalScale(s); break; }
    case AnimProperty::Rotation: o.setLocalRotation(Quat::fromZ(v)); break;
    case AnimProperty::Alpha: if (t.color) t.color->a = v; break;
    case AnimProperty::ColorR: if (t.color) t.color->r = v; break;
    case AnimProperty::ColorG: if (t.color) t.color->g = v; break;
    case AnimProperty::ColorB: if (t.color) t.color->b = v; break;
    case AnimProperty::Active: {
      // The curve value becomes a switch at one half: 0.49 is off, 0.5 is on.
      bool on = v >= 0.5f;
      if (o.activeSelf() != on) o.setActive(on);  // hooks run only on a change
      break;
    }
  }
}

void ClipRig::bind(GameObject& root, std::vector<AnimClip>& clips, Log& log, const std::string& who) {
  bound_ = true;
  targets_.clear();
  curveTarget_.assign(clips.size(), {});
  animates_.assign(clips.size(), {});
  for (size_t ci = 0; ci < clips.size(); ++ci) {
    AnimClip& clip = clips[ci];
    clip.prepare();
    for (size_t k = 0; k < clip.curves.size(); ++k) {
      const AnimCurve& cv = clip.curves[k];
      // Stays -1 for a missing object, a missing colour or a curve without keys, and sample skips
      // it.
      int index = -1;
      GameObject* obj = cv.path.empty() || cv.path == "." ? &root : root.findChild(cv.path);
      Color* colour = obj && isColour(cv.property) ? animatedColorOf(*obj) : nullptr;
      if (!obj) {
        log.warn(who + ": clip \"" + clip.name + "\" curve " + std::to_string(k) + ": no child \"" + cv.path + "\"");
      } else if (isColour(cv.property) && !colour) {
        log.warn(who + ": clip \"" + clip.name + "\" curve " + std::to_string(k) + ": \"" + obj->path() +
                 "\" has no sprite, image or text to colour");
      } else if (!cv.keys.empty()) {
        for (size_t i = 0; i < targets_.size(); ++i)
          if (targets_[i].object.get() == obj && targets_[i].prop == cv.property) index = int(i);
        if (index < 0) {
          Target t;
          t.object = ObjRef(obj);
          t.prop = cv.property;
          t.color = colour;
          // Needs t.color set first: without it a colour property would record 1 instead of the
          // real value.
          t.initial = read(*obj, t);
          t.initialY = obj->localScale().y;
          targets_.push_back(t);
          index = int(targets_.size()) - 1;
        }
      }
      // Pushed even when -1, so that links[k] in sample lines up with curve k.
      curveTarget_[ci].push_back(index);
    }
  }
  // A second pass, because the masks need the final target count: if clip 0 binds two targets and
  // clip 1 adds a third, clip 0's mask needs three entries too.
  for (size_t ci = 0; ci < clips.size(); ++ci) {
    animates_[ci].assign(targets_.size(), 0);
    for (int t : curveTarget_[ci])
      if (t >= 0) animates_[ci][size_t(t)] = 1;
  }
}

void ClipRig::sample(const std::vector<AnimClip>& clips, int c, float t) {
  if (c < 0 || size_t(c) >= clips.size() || size_t(c) >= curveTarget_.size()) return;
  const AnimClip& clip = clips[size_t(c)];
  const std::vector<int>& links = curveTarget_[size_t(c)];
  for (size_t k = 0; k < clip.curves.size() && k < links.size(); ++k) {
    if (links[k] < 0) continue;
    const Target& tg = targets_[size_t(links[k])];
    GameObject* o = tg.object.get();
    // An object can go away after binding; its targets stay in the table and are passed over.
    if (!o || o->pendingDestroy()) continue;
    write(*o, tg, clip.curves[k].evaluate(t));
  }
}

void ClipRig::restoreOthers(int c) {
  // Without a mask, for -1 or an index out of range, every target is restored.
  const std::vector<uint8_t>* mask = c >= 0 && size_t(c) < animates_.size() ? &animates_[size_t(c)] : nullptr;
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (mask && (*mask)[i]) continue;
    const Target& t = targets_[i];
    GameObject* o = t.object.get();
    if (!o || o->pendingDestroy()) continue;
    write(*o, t, t.initial);
    // write gave y the recorded x. With a scene scale of (2, 3) it leaves (2, 2), and this brings
    // y back to 3.
    if (t.prop == AnimProperty::Scale) {
      Vec3 s = o->localScale();
      s.y = t.initialY;
      o->setLocalScale(s);
    }
  }
}

}  // namespace ke
