#pragma once
// One table per component type serves scene loading, template copies, the driver's get/set/call and named messages.
//   static void schema(ke::Schema& s) { KE_FIELDS(s, health, zoneAttack).method("shoot", &Self::shoot); }
// A field whose scene name differs from its member keeps the long form: s.field("start", &Self::start_).
// Defaults live only in the member initialisers.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/prefab.hpp"

namespace ke {

using json = nlohmann::json;

// A load failure: the file, the JSON path inside it and the reason.
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string jsonPath, std::string reason)
      : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + reason),
        file_(std::move(file)), path_(std::move(jsonPath)), reason_(std::move(reason)) {}
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, path_, reason_;
};

// What reading a value needs: where we are (for errors) and how to resolve references.
struct LoadContext {
  Engine* engine = nullptr;
  std::string file;
  std::string path;  // JSON path of the value being read
  // Resolves an object reference text ("master", "Canvas/Timer", "#12", "$3"); null when not found.
  std::function<GameObject*(const std::string&)> resolve;
  // Reference fix-ups run once every object of the file exists; when false, references resolve at once.
  bool deferReferences = false;
  std::vector<std::function<void()>>* fixups = nullptr;
  std::vector<std::string>* warnings = nullptr;
  // Strict loading (shipped assets, the driver): what would be a warning (an unknown field or key, a dead binding)
  // fails the load instead. Lenient loading lists it in `warnings` and goes on.
  bool strict = false;
  // A trial build (a template checked while the scene naming it loads) cannot see that scene's objects yet: a
  // reference it cannot resolve is left empty instead of failing.
  bool trial = false;

  [[noreturn]] void fail(const std::string& reason) const { throw LoadError(file, path, reason); }
  void warn(const std::string& w) const {
    if (strict) fail(w);
    if (warnings) warnings->push_back(file + ": " + path + ": " + w);
  }
  void later(std::function<void()> f) const {
    if (deferReferences && fixups) fixups->push_back(std::move(f));
    else f();
  }
  // Scoped JSON path extension for nested reads.
  struct Push {
    LoadContext& c;
    size_t len;
    Push(LoadContext& ctx, const std::string& seg) : c(ctx), len(ctx.path.size()) { c.path += "/" + seg; }
    ~Push() { c.path.resize(len); }
  };
};

// How references are written out (the driver writes "#id"; copies of live objects write "$k" for objects inside the copy).
struct WriteContext {
  std::function<json(const GameObject*)> ref;
};

// Reference texts, written and read only here: "#N" is the object with id N (stable for a run), "$k" the k-th
// object, in preorder, of a copy being built.
std::string idRefText(uint64_t id);
std::string copyRefText(size_t k);
// The number of a "#N" / "$k" text; none when the text is not exactly that form.
std::optional<uint64_t> parseIdRef(std::string_view text);
std::optional<size_t> parseCopyRef(std::string_view text);

// "#N" for a live object, null for none.
json defaultRefOut(const GameObject* o);
GameObject* resolveRefText(LoadContext& ctx, const std::string& text);

template <class T, class Enable = void>
struct Codec;

// What a field holds, as `kestrel --dump-schema` tells the level tools: "int", "float", "bool", "text", "vec2",
// "vec3", "colour", "rotation", "object", "template", "json", {"component":TYPE}, {"array":KIND},
// {"record":{FIELD:KIND}}, {"oneOf":[WORD...]}; "value" for a codec that does not say.
template <class T>
json kindOf() {
  if constexpr (requires { Codec<T>::kind(); }) return Codec<T>::kind();
  else return "value";
}

// --- scalar codecs ---------------------------------------------------------------------------------------------
template <>
struct Codec<bool> {
  static void read(const json& j, bool& v, LoadContext& c) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) v = j.get<int64_t>() == 1;
    else c.fail("expected a boolean");
  }
  static json write(const bool& v, WriteContext&) { return v; }
  static json kind() { return "bool"; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void read(const json& j, T& v, LoadContext& c) {
    if (j.is_number_integer()) {
      if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<T>::max())) c.fail("integer out of range");
        v = T(u);
        return;
      }
      int64_t x = j.get<int64_t>();
      if (x < int64_t(std::numeric_limits<T>::min()) || x > int64_t(std::numeric_limits<T>::max())) c.fail("integer out of range");
      v = T(x);
    } else if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>() &&
               std::fabs(j.get<double>()) < 2147483648.0) {
      v = T(j.get<double>());
    } else {
      c.fail("expected an integer");
    }
  }
  static json write(const T& v, WriteContext&) { return v; }
  static json kind() { return "int"; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(const json& j, T& v, LoadContext& c) {
    if (!j.is_number()) c.fail("expected a number");
    double d = j.get<double>();
    if (!std::isfinite(d)) c.fail("number is not finite");
    if (std::fabs(d) > double(std::numeric_limits<T>::max())) c.fail("number does not fit a float");
    v = T(d);
  }
  static json write(const T& v, WriteContext&) { return std::isfinite(v) ? json(v) : json(nullptr); }
  static json kind() { return "float"; }
};

template <>
struct Codec<std::string> {
  static void read(const json& j, std::string& v, LoadContext& c) {
    if (!j.is_string()) c.fail("expected a text");
    v = j.get<std::string>();
  }
  static json write(const std::string& v, WriteContext&) { return v; }
  static json kind() { return "text"; }
};

void readFloats(const json& j, float* out, int minN, int maxN, LoadContext& c, const char* what);
// A finite JSON number that fits a float, else a load error.
float readFloat(const json& j, LoadContext& c);

template <>
struct Codec<Vec2> {
  static void read(const json& j, Vec2& v, LoadContext& c) { float f[2]{0, 0}; readFloats(j, f, 2, 2, c, "[x, y]"); v = {f[0], f[1]}; }
  static json write(const Vec2& v, WriteContext&) { return json::array({v.x, v.y}); }
  static json kind() { return "vec2"; }
};
template <>
struct Codec<Vec3> {
  static void read(const json& j, Vec3& v, LoadContext& c) { float f[3]{0, 0, 0}; readFloats(j, f, 2, 3, c, "[x, y(, z)]"); v = {f[0], f[1], f[2]}; }
  static json write(const Vec3& v, WriteContext&) { return json::array({v.x, v.y, v.z}); }
  static json kind() { return "vec3"; }
};
template <>
struct Codec<Color> {
  static void read(const json& j, Color& v, LoadContext& c);
  static json write(const Color& v, WriteContext&) { return json::array({v.r, v.g, v.b, v.a}); }
  static json kind() { return "colour"; }
};
template <>
struct Codec<Quat> {
  // A number is an angle about z in degrees; an array of four is a quaternion.
  static void read(const json& j, Quat& v, LoadContext& c);
  static json write(const Quat& v, WriteContext&) { return json::array({v.x, v.y, v.z, v.w}); }
  static json kind() { return "rotation"; }
};

// Raw JSON passes through (free-form arguments, bound calls).
template <>
struct Codec<json> {
  static void read(const json& j, json& v, LoadContext&) { v = j; }
  static json write(const json& v, WriteContext&) { return v; }
  static json kind() { return "json"; }
};

// --- references -------------------------------------------------------------------------------------------------
template <>
struct Codec<ObjRef> {
  static void read(const json& j, ObjRef& v, LoadContext& c);
  static json write(const ObjRef& v, WriteContext& w) { return w.ref ? w.ref(v.get()) : defaultRefOut(v.get()); }
  static json kind() { return "object"; }
};

const Component* findComponentOfType(const GameObject& o, const ComponentType& t);

template <class T>
struct Codec<Ref<T>> {
  static void read(const json& j, Ref<T>& v, LoadContext& c) {
    if (j.is_null()) { v = Ref<T>(); return; }
    if (!j.is_string()) c.fail("expected an object reference (a path text) or null");
    std::string text = j.get<std::string>();
    Ref<T>* target = &v;
    LoadContext copy = c;
    c.later([target, text, copy]() mutable {
      GameObject* o = resolveRefText(copy, text);
      if (!o && copy.trial) return;
      if (!o) copy.fail("no object \"" + text + "\"");
      auto* comp = const_cast<Component*>(findComponentOfType(*o, typeOf<T>()));
      if (!comp) copy.fail("object \"" + text + "\" has no " + std::string(T::kTypeName));
      *target = Ref<T>(static_cast<T*>(comp));
    });
  }
  static json write(const Ref<T>& v, WriteContext& w) {
    const GameObject* o = v.object().get();
    return w.ref ? w.ref(o) : defaultRefOut(o);
  }
  static json kind() { return json{{"component", T::kTypeName}}; }
};

template <>
struct Codec<Prefab> {
  static void read(const json& j, Prefab& v, LoadContext& c);
  static json write(const Prefab& v, WriteContext&);
  static json kind() { return "template"; }
};

// --- containers and records ----------------------------------------------------------------------------------------
template <class T>
struct Codec<std::vector<T>> {
  static void read(const json& j, std::vector<T>& v, LoadContext& c) {
    if (j.is_null()) { v.clear(); return; }
    if (!j.is_array()) c.fail("expected an array");
    if (j.size() > 100000) c.fail("array too long");
    v.clear();
    v.resize(j.size());  // sized first: deferred reference fix-ups keep element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Push p(c, std::to_string(i));
      Codec<T>::read(j[i], v[i], c);
    }
  }
  static json write(const std::vector<T>& v, WriteContext& w) {
    json a = json::array();
    for (const T& x : v) a.push_back(Codec<T>::write(x, w));
    return a;
  }
  static json kind() { return json{{"array", kindOf<T>()}}; }
};

// A value that may be none: null in the data.
template <class T>
struct Codec<std::optional<T>> {
  static void read(const json& j, std::optional<T>& v, LoadContext& c) {
    if (j.is_null()) { v.reset(); return; }
    T x{};
    Codec<T>::read(j, x, c);
    v = std::move(x);
  }
  static json write(const std::optional<T>& v, WriteContext& w) { return v ? Codec<T>::write(*v, w) : json(nullptr); }
};

// Plain records (such as a dialogue line) describe their fields with `static void fields(ke::RecordSchema<R>&)`.
template <class R>
class RecordSchema {
 public:
  struct Field {
    std::string name;
    std::function<void(R&, const json&, LoadContext&)> read;
    std::function<json(const R&, WriteContext&)> write;
    std::function<json()> kind;
  };
  template <class M>
  RecordSchema& field(const char* name, M R::*m) {
    fields_.push_back({name, [m](R& r, const json& j, LoadContext& c) { Codec<M>::read(j, r.*m, c); },
                       [m](const R& r, WriteContext& w) { return Codec<M>::write(r.*m, w); }, [] { return kindOf<M>(); }});
    return *this;
  }
  const std::vector<Field>& all() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

template <class R>
struct Codec<R, std::void_t<decltype(R::fields(std::declval<RecordSchema<R>&>()))>> {
  static const RecordSchema<R>& schema() {
    static const RecordSchema<R> s = [] { RecordSchema<R> r; R::fields(r); return r; }();
    return s;
  }
  static void read(const json& j, R& v, LoadContext& c) {
    if (!j.is_object()) c.fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool found = false;
      for (const auto& f : schema().all())
        if (f.name == it.key()) {
          LoadContext::Push p(c, it.key());
          f.read(v, it.value(), c);
          found = true;
          break;
        }
      if (!found) {
        LoadContext::Push p(c, it.key());
        c.warn("unknown field \"" + it.key() + "\"");
      }
    }
  }
  static json write(const R& v, WriteContext& w) {
    json o = json::object();
    for (const auto& f : schema().all()) o[f.name] = f.write(v, w);
    return o;
  }
  // Field kinds and the defaults of a fresh record.
  static json kind() {
    json fields = json::object(), defaults = json::object();
    const R fresh{};
    WriteContext w;
    for (const auto& f : schema().all()) {
      fields[f.name] = f.kind();
      defaults[f.name] = f.write(fresh, w);
    }
    return json{{"record", fields}, {"defaults", defaults}};
  }
};

// --- component schema ---------------------------------------------------------------------------------------------
struct FieldInfo {
  std::string name;
  std::function<void(Component&, const json&, LoadContext&)> read;
  std::function<json(const Component&, WriteContext&)> write;
  std::function<json()> kind;  // kindOf<M>(), asked for by --dump-schema only
};

struct MethodInfo {
  std::string name;
  Symbol id = 0;
  size_t arity = 0;
  std::function<json(Component&, const json& args, LoadContext&)> invoke;
};

// Same-named fields declared once: KE_FIELDS(s, health, zoneAttack) is
// s.field("health", &Self::health).field("zoneAttack", &Self::zoneAttack), and chains on (.method(...)). Self comes
// from KE_COMPONENT (records declare `using Self = R;`); the expansion takes up to 80 names.
#define KE_FIELDS(s, ...) (s) KE_FIELDS_EXPAND_(KE_FIELDS_EACH_(__VA_ARGS__))
#define KE_FIELDS_PARENS_ ()
#define KE_FIELDS_EXPAND_(...) KE_FIELDS_EXPAND4_(KE_FIELDS_EXPAND4_(KE_FIELDS_EXPAND4_(KE_FIELDS_EXPAND4_(__VA_ARGS__))))
#define KE_FIELDS_EXPAND4_(...) KE_FIELDS_EXPAND3_(KE_FIELDS_EXPAND3_(KE_FIELDS_EXPAND3_(KE_FIELDS_EXPAND3_(__VA_ARGS__))))
#define KE_FIELDS_EXPAND3_(...) KE_FIELDS_EXPAND2_(KE_FIELDS_EXPAND2_(KE_FIELDS_EXPAND2_(KE_FIELDS_EXPAND2_(__VA_ARGS__))))
#define KE_FIELDS_EXPAND2_(...) __VA_ARGS__
#define KE_FIELDS_EACH_(f, ...) .field(#f, &Self::f) __VA_OPT__(KE_FIELDS_AGAIN_ KE_FIELDS_PARENS_(__VA_ARGS__))
#define KE_FIELDS_AGAIN_() KE_FIELDS_EACH_

template <class T>
using Decay = std::remove_cv_t<std::remove_reference_t<T>>;

class Schema {
 public:
  explicit Schema(ComponentType& t) : t_(t) {}

  template <class C, class M>
  Schema& field(const char* name, M C::*m) {
    FieldInfo f{name,
                [m](Component& comp, const json& j, LoadContext& c) { Codec<M>::read(j, static_cast<C&>(comp).*m, c); },
                [m](const Component& comp, WriteContext& w) { return Codec<M>::write(static_cast<const C&>(comp).*m, w); },
                [] { return kindOf<M>(); }};
    for (auto& e : t_.fields)
      if (e.name == f.name) { e = std::move(f); return *this; }
    t_.fields.push_back(std::move(f));
    return *this;
  }

  template <class C, class R, class... A>
  Schema& method(const char* name, R (C::*fn)(A...)) {
    return addMethod<C, R, A...>(name, fn);
  }
  // Read-only operations (a getter the driver can call) register the same way.
  template <class C, class R, class... A>
  Schema& method(const char* name, R (C::*fn)(A...) const) {
    return addMethod<C, R, A...>(name, fn);
  }

 private:
  template <class C, class R, class... A, class F>
  Schema& addMethod(const char* name, F fn) {
    MethodInfo mi;
    mi.name = name;
    mi.id = intern(name);
    mi.arity = sizeof...(A);
    mi.invoke = [fn](Component& comp, const json& args, LoadContext& c) -> json {
      return call<C, R, A...>(static_cast<C&>(comp), fn, args, c, std::index_sequence_for<A...>{});
    };
    for (auto& e : t_.methods)
      if (e.name == mi.name) { e = std::move(mi); return *this; }
    t_.methods.push_back(std::move(mi));
    return *this;
  }

  template <class C, class R, class... A, class F, size_t... I>
  static json call(C& obj, F fn, const json& args, LoadContext& c, std::index_sequence<I...>) {
    if (!args.is_array() && !args.is_null()) c.fail("arguments must be an array");
    size_t n = args.is_array() ? args.size() : 0;
    if (n != sizeof...(A)) c.fail("expected " + std::to_string(sizeof...(A)) + " arguments, got " + std::to_string(n));
    std::tuple<Decay<A>...> values;
    ((readArg(args[I], std::get<I>(values), c, I)), ...);
    if constexpr (std::is_void_v<R>) {
      (obj.*fn)(std::get<I>(values)...);
      return nullptr;
    } else {
      WriteContext w;
      return Codec<Decay<R>>::write((obj.*fn)(std::get<I>(values)...), w);
    }
  }
  template <class V>
  static void readArg(const json& j, V& v, LoadContext& c, size_t i) {
    LoadContext::Push p(c, "args/" + std::to_string(i));
    Codec<V>::read(j, v, c);
  }
  ComponentType& t_;
};

template <class T>
void fillSchema(Schema& s) {
  if constexpr (!std::is_same_v<typename T::Super, Component> && !std::is_void_v<typename T::Super>)
    fillSchema<typename T::Super>(s);
  if constexpr (requires { T::schema(s); }) T::schema(s);
}

// The hooks a component type overrides. `&T::update` names Component's own when no class in between declares one; an
// override the check cannot see (private, overloaded) counts as one.
template <class T>
constexpr uint32_t hookMaskOf() {
#define KE_HOOK_BIT(fn, bit) \
  (requires { requires std::is_same_v<decltype(&T::fn), decltype(&Component::fn)>; } ? 0u : uint32_t(bit))
  return KE_HOOK_BIT(fixedUpdate, kHookFixedUpdate) | KE_HOOK_BIT(update, kHookUpdate) |
         KE_HOOK_BIT(lateUpdate, kHookLateUpdate) | KE_HOOK_BIT(onTriggerEnter, kHookTriggerEnter) |
         KE_HOOK_BIT(onTriggerStay, kHookTriggerStay) | KE_HOOK_BIT(onTriggerExit, kHookTriggerExit) |
         KE_HOOK_BIT(onCollisionEnter, kHookCollisionEnter) | KE_HOOK_BIT(onCollisionExit, kHookCollisionExit);
#undef KE_HOOK_BIT
}

template <class T>
const ComponentType& typeOf() {
  static const ComponentType t = [] {
    ComponentType r;
    r.name = T::kTypeName;
    r.hooks = hookMaskOf<T>();
    // Only the class that declares the tag narrows its hooks: a subclass's own overrides might act on anything.
    if constexpr (requires { T::kTriggerTag; }) {
      if constexpr (requires { T::Super::kTriggerTag; }) {
        if (&T::kTriggerTag != &T::Super::kTriggerTag) r.triggerTag = T::kTriggerTag;
      } else {
        r.triggerTag = T::kTriggerTag;
      }
    }
    if constexpr (!std::is_same_v<typename T::Super, Component>) r.base = &typeOf<typename T::Super>();
    if constexpr (!std::is_abstract_v<T>) r.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    Schema s(r);
    fillSchema<T>(s);
    return r;
  }();
  return t;
}

}  // namespace ke
