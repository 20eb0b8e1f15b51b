/*
 * Looks up a component type's fields and methods and holds the JSON readers too long for the
 * header. A bad value leaves through LoadContext::fail, which throws with the file and JSON path
 * of the value being read. Object references take two steps: the reader hands a closure to
 * LoadContext::later, and that closure calls resolveRefText once it runs, at once or after the
 * objects exist.
 */
#include "engine/schema.hpp"

#include <charconv>

#include "engine/engine.hpp"

namespace ke {

// Base classes need no separate walk: fillSchema puts their fields into this same list first.
const FieldInfo* ComponentType::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* ComponentType::method(Symbol s) const {
  for (const auto& m : methods)
    if (m.id == s) return &m;
  return nullptr;
}

namespace {
// The whole text must be the mark and digits: "#12" gives 12, while "#", "#12x", "#-1" and a
// number too large for N give none.
template <class N>
std::optional<N> numberAfter(char mark, std::string_view text) {
  if (text.size() < 2 || text[0] != mark) return std::nullopt;
  N n = 0;
  auto [p, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), n);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return n;
}
}  // namespace

std::string idRefText(uint64_t id) { return "#" + std::to_string(id); }
std::string copyRefText(size_t k) { return "$" + std::to_string(k); }
std::optional<uint64_t> parseIdRef(std::string_view text) { return numberAfter<uint64_t>('#', text); }
std::optional<size_t> parseCopyRef(std::string_view text) { return numberAfter<size_t>('$', text); }

json defaultRefOut(const GameObject* o) {
  if (!o || o->destroyed()) return nullptr;
  return idRefText(o->id());
}

GameObject* resolveRefText(LoadContext& ctx, const std::string& text) {
  // A '#' text is settled here: a malformed one gives null and is not tried as a path. "$k" texts
  // and paths go to ctx.resolve when it is set.
  if (!text.empty() && text[0] == '#') {
    const std::optional<uint64_t> id = parseIdRef(text);
    if (!id || !ctx.engine) return nullptr;
    return ctx.engine->world().byId(*id);
  }
  if (ctx.resolve) return ctx.resolve(text);
  return ctx.engine ? ctx.engine->world().findPath(text) : nullptr;
}

const Component* findComponentOfType(const GameObject& o, const ComponentType& t) { return o.getComponent(t); }

void readFloats(const json& j, float* out, int minN, int maxN, LoadContext& c, const char* what) {
  // The size check keeps writes inside out. Slots past the array's end keep the caller's values,
  // so a colour [1, 0, 0] keeps its preset alpha of 1.
  if (!j.is_array() || int(j.size()) < minN || int(j.size()) > maxN) c.fail(std::string("expected ") + what);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) c.fail(std::string("expected numbers in ") + what);
    out[i] = readFloat(j[i], c);
  }
}

float readFloat(const json& j, LoadContext& c) {
  if (!j.is_number()) c.fail("expected a number");
  const double d = j.get<double>();
  if (!std::isfinite(d)) c.fail("number is not finite");
  // Compared as a double, before narrowing: 1e39 is finite here but beyond the float range.
  if (std::fabs(d) > double(std::numeric_limits<float>::max())) c.fail("number does not fit a float");
  return float(d);
}

void Codec<Color>::read(const json& j, Color& v, LoadContext& c) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') c.fail("expected a colour \"#rrggbb(aa)\" or [r, g, b(, a)]");
    auto hex = [&](size_t i) {
      int x = 0;
      for (size_t k = i; k < i + 2; ++k) {
        char ch = s[k];
        int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        if (d < 0) c.fail("bad hex digit in colour");
        x = x * 16 + d;
      }
      return float(x) / 255.0f;
    };
    // "#ff8000" gives 1, 128/255 (about 0.502) and 0, with alpha 1 because there is no fourth
    // pair.
    v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  float f[4]{1, 1, 1, 1};
  readFloats(j, f, 3, 4, c, "[r, g, b(, a)]");
  v = {f[0], f[1], f[2], f[3]};
}

void Codec<Quat>::read(const json& j, Quat& v, LoadContext& c) {
  if (j.is_number()) {
    v = Quat::fromZ(readFloat(j, c));
    return;
  }
  float f[4]{0, 0, 0, 1};
  if (j.is_array() && j.size() == 3) {
    readFloats(j, f, 3, 3, c, "[x, y, z] degrees");
    v = Quat::euler(f[0], f[1], f[2]);
    return;
  }
  readFloats(j, f, 4, 4, c, "an angle, [x, y, z] degrees or a quaternion [x, y, z, w]");
  v = {f[0], f[1], f[2], f[3]};
}

void Codec<ObjRef>::read(const json& j, ObjRef& v, LoadContext& c) {
  if (j.is_null()) {
    v = ObjRef();
    return;
  }
  if (!j.is_string()) c.fail("expected an object reference (a path text) or null");
  std::string text = j.get<std::string>();
  ObjRef* target = &v;
  // The context is copied because its path shrinks again when the enclosing Push ends, and a late
  // failure must still name this value. The closure writes through target, so v must keep its
  // address until then.
  LoadContext copy = c;
  c.later([target, text, copy]() mutable {
    GameObject* o = resolveRefText(copy, text);
    if (!o && copy.trial) return;
    if (!o) copy.fail("no object \"" + text + "\"");
    *target = ObjRef(o);
  });
}

void Codec<Prefab>::read(const json& j, Prefab& v, LoadContext& c) {
  if (j.is_null()) {
    v = Prefab();
    return;
  }
  if (j.is_object()) {
    auto d = std::make_shared<TemplateData>();
    d->name = "(inline)";
    // An inline object is stored as JSON, not built here; file and path record where it came from.
    d->file = c.file;
    d->path = c.path;
    d->object = j;
    v = Prefab(std::move(d));
    return;
  }
  if (!j.is_string()) c.fail("expected a template name or an inline object");
  if (!c.engine) c.fail("templates need an engine");
  // A template's own error is thrown again from here, so the message names both the place that
  // refers to it and the place inside it.
  try {
    v = c.engine->templateNamed(j.get<std::string>());
    c.engine->checkTemplate(v);
  } catch (const LoadError& e) {
    c.fail(std::string("template \"") + j.get<std::string>() + "\": " + e.what());
  }
}

json Codec<Prefab>::write(const Prefab& v, WriteContext&) {
  if (!v) return nullptr;
  // This must match the name that read gives inline objects, or they would be written as a
  // template name.
  if (v->name == "(inline)") return v->object;
  return v->name;
}

}  // namespace ke
