/*
 * Turns JSON scenes, templates and live objects into detached trees of game objects, and writes
 * objects back to JSON. Text passes size and nesting checks before it is parsed. buildScene,
 * buildTemplate and buildCopy then each set up a LoadContext and a Scope and hand the JSON to the
 * recursive buildObject, which fills in objects, components and overrides. References are
 * deferred: fixups_ collects them, and runFixups settles them once the whole tree exists, then
 * checks the components noted in built_. When a build throws, these three pass the partial trees
 * to the world's discard and rethrow.
 */
#include "engine/scene_builder.hpp"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/engine.hpp"

namespace ke {

using nlohmann::json;

// What reference texts of one file or template instance are looked up in. Resolve callbacks
// capture a Scope by reference and run later, from runFixups, so each one lives on the heap in
// scopes_, where its address survives growth of the vector.
struct SceneBuilder::Scope {
  // Set while building a template's contents; buildObject then lets errors pass, so that just the
  // outermost instance adds the place in the scene.
  bool templateScope = false;
  // Not owned. A template has one root, filled in after its tree is built; a scene gains one as
  // each top-level object is finished.
  std::vector<GameObject*> roots;
  // Set by buildCopy alone: the objects built so far, which numbered copy references index.
  Built* staged = nullptr;
  size_t firstIndex = 0;
};

SceneBuilder::SceneBuilder(Engine& e) : engine_(e) {}
// Defined here because destroying the unique_ptrs in scopes_ needs the complete Scope type.
SceneBuilder::~SceneBuilder() = default;

namespace {

// The byte offset at which JSON nesting first goes deeper than `limit`, or npos. Texts are skipped, so brackets
// inside them do not count. Run before parsing: the parser itself does not recurse, but copies and dumps of deep
// documents do.
size_t tooDeepAt(const std::string& text, int limit) {
  int depth = 0;
  bool inText = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      if (c == '\\') ++i;
      else if (c == '"') inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, the text [[[ gives depths 1, 2, 3 and returns offset 2, the third
      // bracket.
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

// Builds the document through the library's own DOM builder but keeps the failure and its byte offset instead of
// throwing, whatever the kind of failure (a syntax error, a number too large for a double, bad UTF-8).
class GuardedSax {
 public:
  // The false turns off the DOM builder's own exceptions; parse_error below records the failure
  // instead.
  explicit GuardedSax(json& out) : dom_(out, false) {}
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(json::string_t& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    failed = true;
    // The position counts the characters read up to the end of the token: position 10 with a
    // 3-character token gives byte 7. The guard keeps the unsigned subtraction from wrapping when
    // the token text is the longer one.
    byte = position >= token.size() ? position - token.size() : 0;  // where the offending token starts, from 0
    what = e.what();
    // Returning false stops the parser at the first error, so the recorded failure is not
    // overwritten by a later one.
    return false;
  }
  bool failed = false;
  size_t byte = 0;
  std::string what;

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
};

std::string sizeText(uintmax_t bytes) {
  // The shift rounds down to whole MiB, so 3500000 bytes reads "3 MiB (3500000 bytes)"; the exact
  // count follows for sizes just over a limit.
  if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MiB (" + std::to_string(bytes) + " bytes)";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string SceneBuilder::tooLarge(uintmax_t bytes) {
  return "file too large: " + sizeText(bytes) + ", the limit is " + sizeText(kMaxFileBytes);
}

json SceneBuilder::parseText(const std::string& text, const std::string& fileLabel) {
  if (text.size() > kMaxFileBytes) throw LoadError(fileLabel, "", tooLarge(text.size()));
  if (size_t at = tooDeepAt(text, kMaxJsonDepth); at != std::string::npos)
    throw LoadError(fileLabel, "byte " + std::to_string(at),
                    "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  json out;
  GuardedSax sax(out);
  try {
    json::sax_parse(text, &sax);
  } catch (const std::exception& e) {  // nothing should get here; a load error all the same if it does
    throw LoadError(fileLabel, "", std::string("malformed JSON: ") + e.what());
  }
  // The result of sax_parse is not needed: a failure has gone through parse_error, which set this
  // flag. Until this check passes, out may hold half a document.
  if (sax.failed) throw LoadError(fileLabel, "byte " + std::to_string(sax.byte), "malformed JSON: " + sax.what);
  return out;
}

json SceneBuilder::parseFile(const std::filesystem::path& p) {
  std::error_code ec;
  // Asking for the size first avoids reading a huge file into memory. parseText checks again on
  // the text actually read, which covers a file that grew in between.
  auto size = std::filesystem::file_size(p, ec);
  if (ec) throw LoadError(p.string(), "", "cannot read the file (" + ec.message() + ")");
  if (size > kMaxFileBytes) throw LoadError(p.string(), "", tooLarge(size));
  // Binary mode keeps line ends untranslated, so the byte offsets in errors match the file on
  // disk.
  std::ifstream in(p, std::ios::binary);
  if (!in) throw LoadError(p.string(), "", "cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  return parseText(ss.str(), p.string());
}

// --- reading ----------------------------------------------------------------------------------------------------------

static std::string describeType(const json& j) { return j.type_name(); }

// Touches just the keys present in j, leaving other fields as they are. That lets addComponents
// use it on a fresh component and applyOverrides on one already filled from a template.
void SceneBuilder::readComponentFields(const json& j, Component& c, LoadContext& ctx) {
  const ComponentType& t = c.type();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // The type has already served to choose the component, so it is not a field.
    if (key == "type") continue;
    LoadContext::Push p(ctx, key);
    // Held by the component itself rather than looked up in its type's field table, hence handled
    // before the lookup.
    if (key == "enabled") {
      bool on = true;
      Codec<bool>::read(it.value(), on, ctx);
      c.enabled_ = on;
      continue;
    }
    const FieldInfo* f = t.field(key);
    if (!f) {
      ctx.warn("unknown field \"" + key + "\" of " + t.name + " on \"" + c.gameObject().path() + "\"");
      continue;
    }
    f->read(c, it.value(), ctx);
  }
}

// Appends to whatever the object already has, so "components" on a template instance adds to the
// template's own list rather than replacing it.
void SceneBuilder::addComponents(const json& arr, GameObject& o, LoadContext& ctx) {
  LoadContext::Push p(ctx, "components");
  if (!arr.is_array()) ctx.fail("expected an array of components, got " + describeType(arr));
  for (size_t i = 0; i < arr.size(); ++i) {
    LoadContext::Push pi(ctx, std::to_string(i));
    const json& cj = arr[i];
    if (!cj.is_object()) ctx.fail("expected a component object");
    auto ti = cj.find("type");
    if (ti == cj.end() || !ti->is_string()) ctx.fail("a component needs a \"type\" text");
    const ComponentType* t = engine_.registry().find(ti->get<std::string>());
    if (!t) ctx.fail("unknown component type \"" + ti->get<std::string>() + "\"");
    if (!t->create) ctx.fail("component type \"" + t->name + "\" is abstract");
    auto comp = t->create();
    // The owner is set before any field is read, because the unknown-field warning asks the
    // component for its object's path.
    comp->object_ = &o;
    Component* raw = comp.get();
    o.components_.push_back(std::move(comp));
    // File and path are copied now because the binding check runs in runFixups, when this context
    // has moved on or is gone.
    built_.push_back({raw, ctx.file, ctx.path, ctx.strict});
    readComponentFields(cj, *raw, ctx);
    // Runs after all fields are in, so a rule may involve several of them. An empty text means
    // valid.
    if (std::string why = raw->validate(); !why.empty()) ctx.fail(t->name + " on \"" + o.name + "\": " + why);
  }
}

// Keys that are absent leave the object's values alone, which is how an instance keeps its
// template root's position while changing, say, its name. The transform fields are written
// directly, so each such branch must also call markDirty.
void SceneBuilder::readObjectKeys(const json& j, GameObject& o, LoadContext& ctx, bool isInstance) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    LoadContext::Push p(ctx, key);
    if (key == "name") Codec<std::string>::read(v, o.name, ctx);
    else if (key == "tag") Codec<std::string>::read(v, o.tag, ctx);
    else if (key == "active") Codec<bool>::read(v, o.activeSelf_, ctx);
    else if (key == "dontDestroyOnLoad") Codec<bool>::read(v, o.dontDestroyOnLoad, ctx);
    else if (key == "position") Codec<Vec3>::read(v, o.localPos_, ctx), o.markDirty();
    else if (key == "rotation") Codec<Quat>::read(v, o.localRot_, ctx), o.markDirty();
    else if (key == "scale") {
      // A single number scales all axes: 2 gives {2, 2, 2}. An array may omit z, which stays 1:
      // [2, 3] gives {2, 3, 1}.
      if (v.is_number()) {
        float s = 1;
        Codec<float>::read(v, s, ctx);
        o.localScale_ = {s, s, s};
        o.markDirty();
      } else {
        Vec3 s{1, 1, 1};
        float f[3]{1, 1, 1};
        readFloats(v, f, 2, 3, ctx, "[x, y(, z)]");
        s = {f[0], f[1], f[2]};
        o.localScale_ = s;
        o.markDirty();
      }
    } else if (key == "components" || key == "children" || key == "template" || key == "overrides" || key == "comment") {
      // handled by the caller
    } else {
      ctx.warn("unknown object key \"" + key + "\"");
    }
  }
  (void)isInstance;
}

// Builds j and everything below it into out, which owns the objects; parent and child links are
// raw pointers. For a template instance it first builds the template's object, then applies the
// instance's keys, components, children and overrides on top.
GameObject* SceneBuilder::buildObject(const json& j, GameObject* parent, Built& out, LoadContext& ctx, Scope& scope,
                                      int depth) {
  // Template expansion also adds to the depth, so a template that includes itself ends here
  // instead of recursing without end.
  if (depth > kMaxDepth)
    ctx.fail("objects nested more than " + std::to_string(kMaxDepth) + " deep (or a template includes itself)");
  if (!j.is_object()) ctx.fail("expected an object, got " + describeType(j));

  GameObject* o = nullptr;
  auto tpl = j.find("template");
  if (tpl != j.end()) {
    LoadContext::Push p(ctx, "template");
    if (!tpl->is_string()) ctx.fail("expected a template name");
    Prefab pf;
    try {
      pf = engine_.templateNamed(tpl->get<std::string>());
    } catch (const LoadError& e) {
      ctx.fail(std::string("template \"") + tpl->get<std::string>() + "\": " + e.what());
    }
    // Each instance gets its own Scope, so two instances of one template resolve the same
    // reference text to their own objects.
    auto tscope = std::make_unique<Scope>();
    tscope->templateScope = true;
    Scope& ts = *tscope;
    scopes_.push_back(std::move(tscope));
    // A copy of the context, so errors and references inside the template use its file and path
    // while ctx still describes the enclosing place.
    LoadContext tctx = ctx;
    tctx.file = pf->file;
    tctx.path = pf->path;
    // Inside the template first; then whatever the enclosing file sees (its scene's roots, live objects).
    tctx.resolve = [&ts, outer = ctx.resolve](const std::string& text) -> GameObject* {
      // The roots are still empty while the template is being built; deferred references arrive
      // here after they are set.
      if (text == "." || text.empty()) return ts.roots.empty() ? nullptr : ts.roots[0];
      if (!ts.roots.empty())
        if (GameObject* c = ts.roots[0]->findChild(text)) return c;
      return outer ? outer(text) : nullptr;
    };
    if (scope.templateScope) {
      o = buildObject(pf->object, parent, out, tctx, ts, depth + 1);
    } else {
      // Name the place in the scene as well as the place in the template.
      try {
        o = buildObject(pf->object, parent, out, tctx, ts, depth + 1);
      } catch (const LoadError& e) {
        ctx.fail(std::string("in template \"") + tpl->get<std::string>() + "\": " + e.what());
      }
    }
    // From here on "." and child paths of the template's references can be found.
    ts.roots = {o};
    // The instance's own keys override the template root.
  } else {
    // Depth alone does not bound the work: ten templates that each hold the next one twice stay
    // shallow but double to 1024 objects. An instance is not counted here itself, as the object it
    // expands to is.
    if (++objectsBuilt_ > kMaxObjectsPerLoad)
      ctx.fail("more than " + std::to_string(kMaxObjectsPerLoad) + " objects in one load (templates that hold each other "
               "several times over?)");
    auto owned = engine_.world().createDetached("GameObject");
    o = owned.get();
    if (parent) {
      o->parent_ = parent;
      parent->children_.push_back(o);
    }
    // Must come before the children are built: out is then in parent-first order, which
    // buildCopy's numbering relies on. It also puts the object where the callers' discard reaches
    // it if a later step throws.
    out.push_back(std::move(owned));
  }
  readObjectKeys(j, *o, ctx, tpl != j.end());
  if (auto c = j.find("components"); c != j.end()) addComponents(*c, *o, ctx);
  if (auto ch = j.find("children"); ch != j.end()) {
    LoadContext::Push p(ctx, "children");
    if (!ch->is_array()) ctx.fail("expected an array of children");
    for (size_t i = 0; i < ch->size(); ++i) {
      LoadContext::Push pi(ctx, std::to_string(i));
      // Children listed on an instance belong to the enclosing file, so they get ctx and scope,
      // not the template's tctx and ts.
      buildObject((*ch)[i], o, out, ctx, scope, depth + 1);
    }
  }
  // Last, so that the paths can also reach components and children added just above.
  if (auto ov = j.find("overrides"); ov != j.end()) {
    LoadContext::Push p(ctx, "overrides");
    applyOverrides(*ov, *o, ctx);
  }
  return o;
}

// Keys are paths below root, with "." or an empty key for root itself: {"Wheel": {"position": [0,
// 1, 0]}} moves the child Wheel. Inner keys are "active", "position" or a component type; the
// component must already exist, as overrides do not add any.
void SceneBuilder::applyOverrides(const json& ov, GameObject& root, LoadContext& ctx) {
  if (!ov.is_object()) ctx.fail("expected an object of paths");
  for (auto it = ov.begin(); it != ov.end(); ++it) {
    LoadContext::Push p(ctx, it.key());
    GameObject* target = (it.key() == "." || it.key().empty()) ? &root : root.findChild(it.key());
    if (!target) ctx.fail("no object \"" + it.key() + "\" below \"" + root.name + "\"");
    if (!it.value().is_object()) ctx.fail("expected an object of component types");
    for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
      LoadContext::Push pc(ctx, ct.key());
      if (ct.key() == "active") {
        Codec<bool>::read(ct.value(), target->activeSelf_, ctx);
        continue;
      }
      if (ct.key() == "position") {
        Codec<Vec3>::read(ct.value(), target->localPos_, ctx);
        target->markDirty();
        continue;
      }
      const ComponentType* t = engine_.registry().find(ct.key());
      if (!t) ctx.fail("unknown component type \"" + ct.key() + "\"");
      Component* comp = target->getComponent(*t);
      if (!comp) ctx.fail("object \"" + target->name + "\" has no " + t->name);
      if (!ct.value().is_object()) ctx.fail("expected an object of fields");
      readComponentFields(ct.value(), *comp, ctx);
      // Validated again, since the new values may break a rule the template's values met.
      if (std::string why = comp->validate(); !why.empty()) ctx.fail(t->name + " on \"" + target->name + "\": " + why);
    }
  }
}

// Call this once the whole tree is built and its scope's roots are set, but while the callers can
// still discard the tree: both the fix-ups and the strict binding check may throw.
void SceneBuilder::runFixups() {
  // Fix-ups may add more (a reference inside a reference's target is not possible, but be safe).
  for (size_t i = 0; i < fixups_.size(); ++i) fixups_[i]();
  fixups_.clear();
  // Every reference now points where it will: bound operations can be checked against their targets (not in a
  // trial, whose references to the loading scene are still empty).
  if (trial_) built_.clear();
  for (const BuiltComponent& b : built_) {
    std::string why = b.component->validateBindings();
    if (why.empty()) continue;
    // Strict loads stop at the first bad binding; others collect a warning for each and go on.
    if (b.strict) throw LoadError(b.file, b.path, why);
    warnings_.push_back(b.file + ": " + b.path + ": " + why);
  }
  built_.clear();
}

// For "/Car/Wheel/Hub" the leading slash goes, "Car" must match a root's name and "Wheel/Hub" is
// searched below it. Roots may share a name, so a failed search moves on to the next root.
static GameObject* resolveInRoots(const std::vector<GameObject*>& roots, const std::string& text) {
  std::string_view path = text;
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* c = r->findChild(path.substr(slash + 1))) return c;
  }
  return nullptr;
}

// Returns one Built per top-level object, in file order.
std::vector<Built> SceneBuilder::buildScene(const json& doc, const std::string& file) {
  LoadContext ctx;
  ctx.engine = &engine_;
  ctx.file = file;
  ctx.deferReferences = true;
  ctx.fixups = &fixups_;
  ctx.warnings = &warnings_;
  ctx.strict = engine_.config().strictAssets;
  ctx.trial = trial_;
  if (!doc.is_object()) ctx.fail("a scene file holds an object");
  // A missing "format" is accepted; one that is present must be 1.
  if (auto f = doc.find("format"); f != doc.end()) {
    LoadContext::Push p(ctx, "format");
    int v = 0;
    Codec<int>::read(*f, v, ctx);
    if (v != 1) ctx.fail("unsupported format " + std::to_string(v) + " (this build reads 1)");
  }
  auto objs = doc.find("objects");
  if (objs == doc.end() || !objs->is_array()) ctx.fail("a scene needs an \"objects\" array");
  auto scope = std::make_unique<Scope>();
  Scope& sc = *scope;
  scopes_.push_back(std::move(scope));
  ctx.resolve = [&sc, e = &engine_](const std::string& text) -> GameObject* {
    // The loading scene comes before the live world, so an object already alive under the same
    // path does not capture the reference.
    if (GameObject* o = resolveInRoots(sc.roots, text)) return o;
    return e->world().findPath(text);
  };
  std::vector<Built> result;
  try {
    LoadContext::Push p(ctx, "objects");
    result.reserve(objs->size());
    for (size_t i = 0; i < objs->size(); ++i) {
      LoadContext::Push pi(ctx, std::to_string(i));
      // The slot is added before building, so a root that fails halfway is already in result and
      // is discarded with the others.
      result.emplace_back();
      GameObject* root = buildObject((*objs)[i], nullptr, result.back(), ctx, sc, 1);
      sc.roots.push_back(root);
    }
    // Waits for all roots, so the first object may refer to the last.
    runFixups();
  } catch (...) {
    for (Built& b : result) engine_.world().discard(b);
    throw;
  }
  return result;
}

// Builds one instance under parent, or detached when that is null. References look inside the
// template first, then in the live world.
Built SceneBuilder::buildTemplate(const TemplateData& t, GameObject* parent) {
  Built out;
  LoadContext ctx;
  ctx.engine = &engine_;
  ctx.file = t.file;
  ctx.path = t.path;
  ctx.deferReferences = true;
  ctx.fixups = &fixups_;
  ctx.warnings = &warnings_;
  ctx.strict = engine_.config().strictAssets;
  ctx.trial = trial_;
  auto scope = std::make_unique<Scope>();
  Scope& sc = *scope;
  scopes_.push_back(std::move(scope));
  sc.templateScope = true;
  ctx.resolve = [&sc, e = &engine_](const std::string& text) -> GameObject* {
    if (text == "." || text.empty()) return sc.roots.empty() ? nullptr : sc.roots[0];
    if (!sc.roots.empty())
      if (GameObject* c = sc.roots[0]->findChild(text)) return c;
    return e->world().findPath(text);
  };
  try {
    GameObject* root = buildObject(t.object, parent, out, ctx, sc, 1);
    sc.roots = {root};
    runFixups();
  } catch (...) {
    engine_.world().discard(out);
    throw;
  }
  return out;
}

// Lists an object before its children and skips destroyed ones. It must visit objects exactly as
// writeObject does, or the numbers in buildCopy would point at the wrong copies.
static void preorder(const GameObject& o, std::vector<const GameObject*>& out) {
  out.push_back(&o);
  for (GameObject* c : o.children())
    if (!c->destroyed()) preorder(*c, out);
}

// Copies by writing the original to JSON and building that again. References inside the tree are
// written as numbers, so they lead to the copied objects rather than back to the originals.
Built SceneBuilder::buildCopy(const GameObject& original, GameObject* parent) {
  std::vector<const GameObject*> order;
  preorder(original, order);
  std::unordered_map<const GameObject*, size_t> index;
  // For a root with children A and B, where A holds C, the numbers are root 0, A 1, C 2, B 3;
  // buildObject fills out in the same order, so out[2] is the copy of C.
  for (size_t i = 0; i < order.size(); ++i) index[order[i]] = i;
  WriteContext w;
  w.ref = [&index](const GameObject* o) -> json {
    if (!o) return nullptr;
    auto it = index.find(o);
    if (it != index.end()) return copyRefText(it->second);
    // A target outside the copied tree is written the default way and found again through the
    // world, so original and copy share it.
    return defaultRefOut(o);
  };
  json j = writeObject(original, w);
  Built out;
  LoadContext ctx;
  ctx.engine = &engine_;
  ctx.file = "copy of \"" + original.path() + "\"";
  ctx.deferReferences = true;
  ctx.fixups = &fixups_;
  ctx.warnings = &warnings_;
  ctx.strict = engine_.config().strictAssets;
  ctx.trial = trial_;
  auto scope = std::make_unique<Scope>();
  Scope& sc = *scope;
  scopes_.push_back(std::move(scope));
  // Points at a local, which is sound because runFixups resolves the references before this method
  // returns.
  sc.staged = &out;
  ctx.resolve = [&sc, e = &engine_](const std::string& text) -> GameObject* {
    if (!text.empty() && text[0] == '$') {
      const std::optional<size_t> k = parseCopyRef(text);
      // A number that does not parse or lies past the end gives null rather than an out-of-range
      // access.
      return k && *k < sc.staged->size() ? (*sc.staged)[*k].get() : nullptr;
    }
    return e->world().findPath(text);
  };
  try {
    buildObject(j, parent, out, ctx, sc, 1);
    runFixups();
  } catch (...) {
    engine_.world().discard(out);
    throw;
  }
  return out;
}

// Writes the form buildObject reads, with templates already expanded into plain objects. Position,
// rotation and scale are local, so a copy placed under another parent keeps its offset from that
// parent.
json SceneBuilder::writeObject(const GameObject& o, WriteContext& w) {
  json j;
  j["name"] = o.name;
  j["tag"] = o.tag;
  // The object's own flag, so a child of an inactive parent is not written as inactive on that
  // account.
  j["active"] = o.activeSelf();
  j["position"] = Codec<Vec3>::write(o.localPosition(), w);
  j["rotation"] = Codec<Quat>::write(o.localRotation(), w);
  j["scale"] = Codec<Vec3>::write(o.localScale(), w);
  json comps = json::array();
  for (auto& c : o.components()) {
    json cj;
    cj["type"] = c->type().name;
    cj["enabled"] = c->enabled();
    // References among the fields go out through w.ref, which lets buildCopy number them.
    for (const FieldInfo& f : c->type().fields) cj[f.name] = f.write(*c, w);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  json kids = json::array();
  for (GameObject* c : o.children())
    if (!c->destroyed()) kids.push_back(writeObject(*c, w));
  j["children"] = std::move(kids);
  return j;
}

}  // namespace ke
