/*
 * Sets up one engine instance, drives its frame and moves scenes and templates from JSON files
 * into the world. A frame advances the clocks, runs fixed steps from accumulated scaled time, then
 * updates and end-of-frame work, and finally carries out a pending scene change, so a requested
 * change waits until the frame's hooks are done. Scenes and copies are first built detached by a
 * SceneBuilder and handed to the world only when the whole build succeeded. LoadError is how a
 * build reports failure; the scene and copy paths log it, while the template lookup and check let
 * it reach their caller.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene_builder.hpp"

namespace ke {

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)), random_(cfg_.seed) {
  log_.echo = cfg_.echoLog;
  screen_.width = cfg_.width;
  screen_.height = cfg_.height;
  scheduler_ = std::make_unique<Scheduler>(time_, [this](const std::string& m) { log_.error(m); });
  world_ = std::make_unique<World>(*this);
  store_ = KvStore::open(cfg_.dataDir / "prefs.sqlite", [this](const std::string& m) { log_.error(m); });
  registerEngineComponents(registry_);
  // Scenes in build order; index 0 is the first scene.
  try {
    // A missing or malformed list is logged and leaves no build indexes, but scenes can still be
    // loaded by name.
    json idx = SceneBuilder::parseFile(cfg_.assetsDir / "scenes" / "build.json");
    // Entries that are not strings are skipped and later ones move up: ["A", 5, "B"] gives B index
    // 1.
    if (idx.is_object() && idx.contains("scenes") && idx["scenes"].is_array())
      for (auto& s : idx["scenes"])
        if (s.is_string()) buildScenes_.push_back(s.get<std::string>());
  } catch (const LoadError& e) {
    log_.error(std::string("scene list: ") + e.what());
  }
}

Engine::~Engine() {
  // The world is emptied while the modules still exist; left to member destruction, modules_ would
  // go before world_, being declared after it.
  world_->clearAll();
  modules_.clear();
}

void Engine::frame(int64_t realDtNs) {
  Time& t = time_;
  // A negative time scale counts as 0, so scaled time can pause but not run backwards.
  float scale = std::max(0.0f, t.timeScale);
  t.realDeltaNs = realDtNs;
  t.deltaNs = int64_t(std::llround(double(realDtNs) * double(scale)));
  ++t.frame;
  t.scaledNs += t.deltaNs;
  t.realNs += realDtNs;

  world_->runStarts();

  // Physics steps at a fixed rate from the scaled time that came in.
  t.fixedAccNs += t.deltaNs;
  int steps = 0;
  // With a 20 ms step and 50 ms accumulated, two steps run and 10 ms carry over to the next frame.
  // The step cap bounds the work one slow frame can cause.
  while (t.fixedAccNs >= t.fixedStepNs && steps < t.maxStepsPerFrame) {
    t.fixedAccNs -= t.fixedStepNs;
    ++t.fixedSteps;
    ++steps;
    world_->forEachHook(kHookFixedUpdate, [](Component& c) { c.fixedUpdate(); });
    // All modules prepare before the first one steps, so no module's step runs ahead of another's
    // preparation.
    for (auto& m : modules_) m->beforeFixedStep();
    for (auto& m : modules_) m->fixedStep();
    scheduler_->run(Scheduler::Phase::FixedStep);
  }
  // Whole steps beyond the cap are lost and only the fraction stays: 130 ms with 20 ms steps and a
  // cap of 5 leaves 30 ms, of which 10 ms are kept.
  if (t.fixedAccNs >= t.fixedStepNs) t.fixedAccNs %= t.fixedStepNs;  // too far behind: drop, don't spiral

  input_.beginFrame();
  // A second pass, for components that the fixed steps added, so their starts come before the
  // first update.
  world_->runStarts();
  world_->forEachHook(kHookUpdate, [](Component& c) { c.update(); });
  scheduler_->run(Scheduler::Phase::Update);
  world_->forEachHook(kHookLateUpdate, [](Component& c) { c.lateUpdate(); });
  for (auto& m : modules_) m->lateFrame();
  if (rendering_)
    for (auto& m : modules_) m->render();
  scheduler_->run(Scheduler::Phase::EndOfFrame);
  world_->flushDestroyed();
  scheduler_->purgeDead();
  // Values a failed write left unsaved go to the file as soon as it can be written (at most one try a second).
  if (store_->hasUnsaved() || !store_->persistent()) store_->retryPending();

  if (!pendingScene_.empty()) {
    // The name is taken out before loading, so a scene requested by a hook during the load is kept
    // for the next frame, and a failed load is not tried again.
    std::string next;
    next.swap(pendingScene_);
    loadSceneNow(next);
  }
}

// Only the last request of a frame counts, and an empty name cancels a pending one.
void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

void Engine::loadScene(int buildIndex) {
  // A bad index leaves an earlier pending request in place.
  if (buildIndex < 0 || buildIndex >= int(buildScenes_.size())) {
    log_.error("no scene at build index " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = buildScenes_[size_t(buildIndex)];
}

int Engine::sceneIndex(const std::string& name) const {
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i] == name) return int(i);
  return -1;
}

std::string Engine::sceneName(int index) const {
  return index >= 0 && index < int(buildScenes_.size()) ? buildScenes_[size_t(index)] : std::string();
}

std::filesystem::path Engine::scenePath(const std::string& name) const { return cfg_.assetsDir / "scenes" / (name + ".json"); }

static bool safeName(const std::string& name) {
  // Scene and template names are plain names: no path can be smuggled through them.
  if (name.empty() || name.size() > 100) return false;
  // The cast matters: std::isalnum is undefined for negative char values. Slashes and backslashes
  // are refused here.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.')) return false;
  // Single dots pass, as in "level.1", but two in a row are refused anywhere, so "a..b" fails too.
  return name.find("..") == std::string::npos;
}

bool Engine::sceneExists(const std::string& name) const {
  // With an error code, a file system failure reads as "no such scene" instead of throwing.
  std::error_code ec;
  return safeName(name) && std::filesystem::is_regular_file(scenePath(name), ec);
}

void Engine::prefetchScene(const std::string& name) {
  if (!sceneExists(name)) return;  // loadSceneNow says why
  prefetchedName_ = name;
  // The worker gets its own copy of the path. A parse error stays in the future until loadSceneNow
  // calls get(). Replacing an unfinished earlier prefetch blocks here until that worker ends.
  prefetched_ = std::async(std::launch::async, [path = scenePath(name)] { return SceneBuilder::parseFile(path); });
}

bool Engine::loadSceneNow(const std::string& name) {
  // A prefetch of another scene is dropped (its worker is waited for, as the future goes).
  std::future<json> parsing = std::move(prefetched_);
  // The future has been moved out, so a prefetch serves one load at most; loading the same scene
  // again parses the file again.
  const bool prefetched = parsing.valid() && prefetchedName_ == name;
  prefetchedName_.clear();
  if (!sceneExists(name)) {
    log_.error("no scene named \"" + name + "\" (" + scenePath(safeName(name) ? name : "?").string() + ")");
    return false;
  }
  std::vector<Built> built;
  nlohmann::json settings = nlohmann::json::object();
  SceneBuilder b(*this);
  try {
    // get() waits for the worker if need be and rethrows its LoadError, so both routes fail
    // through the same catch. Up to here the running scene is untouched.
    json doc = prefetched ? parsing.get() : SceneBuilder::parseFile(scenePath(name));
    built = b.buildScene(doc, scenePath(name).string());
    // Copied out because doc ends with the try block; without settings in the file, modules
    // receive an empty object.
    if (auto s = doc.find("settings"); s != doc.end() && s->is_object()) settings = *s;
  } catch (const LoadError& e) {
    log_.error(std::string("scene \"") + name + "\" not loaded: " + e.what());
    return false;
  }
  for (const std::string& w : b.warnings()) log_.warn(w);
  // The order matters from here on. Modules hear of the unloading while the old objects still
  // exist, and get the new name and settings before the new objects are committed, so hooks run by
  // the commit find both in place. sceneStarted follows once the objects are in the world.
  for (auto& m : modules_) m->sceneUnloading();
  world_->clearScene();
  scheduler_->purgeDead();
  activeScene_ = name;
  for (auto& m : modules_) m->sceneLoaded(settings);
  world_->commitScene(std::move(built));
  for (auto& m : modules_) m->sceneStarted();
  return true;
}

Prefab Engine::templateNamed(const std::string& name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second;
  // Only composes the path; the disk is not touched until the name has passed the check below.
  auto path = cfg_.assetsDir / "templates" / (name + ".json");
  if (!safeName(name)) throw LoadError(name, "", "not a template name");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw LoadError(path.string(), "", "no such template file");
  json doc = SceneBuilder::parseFile(path);
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object())
    throw LoadError(path.string(), "", "a template file holds {\"object\": {...}}");
  auto d = std::make_shared<TemplateData>();
  d->name = name;
  d->file = path.string();
  d->path = "/object";
  d->object = doc["object"];
  Prefab p(std::move(d));
  // Stored only after every check, so a failed template is read again on the next request.
  templates_[name] = p;
  return p;
}

void Engine::checkTemplate(const Prefab& p) {
  if (!p) return;
  // Inline templates all share one name, so it cannot serve as a key, and they are tried on every
  // call.
  const bool named = p->name != "(inline)";
  if (named) {
    auto it = checkedTemplates_.find(p->name);
    if (it != checkedTemplates_.end()) return;  // fine, or being checked further up (a bullet that spawns bullets)
    checkedTemplates_[p->name] = false;
  }
  // The trial uses up object ids; putting the counter back on both ways out keeps later ids the
  // same as if no trial had run.
  const uint64_t ids = world_->nextId();
  try {
    SceneBuilder b(*this);
    b.setTrial(true);
    Built trial = b.buildTemplate(*p.get(), nullptr);
    world_->discard(trial);
  } catch (const LoadError&) {
    // Without this the entry would stay at "being checked" and the next check would return as if
    // all were well.
    if (named) checkedTemplates_.erase(p->name);
    world_->rewindIds(ids);
    throw;
  }
  world_->rewindIds(ids);
  if (named) checkedTemplates_[p->name] = true;
}

// Builds a copy detached, places its root, then commits it: hooks run once it stands where it belongs.
GameObject* Engine::commitCopy(const std::function<Built(SceneBuilder&)>& build, const std::string& what,
                               const Vec3* position, const Quat* rotation) {
  SceneBuilder b(*this);
  Built built;
  try {
    built = build(b);
  } catch (const LoadError& e) {
    log_.error(what + " not copied: " + e.what());
    return nullptr;
  }
  for (const std::string& w : b.warnings()) log_.warn(w);
  // The root is first in the list. The pointer outlives the move below because the vector holds
  // owning pointers, not the objects themselves.
  GameObject* root = built.front().get();
  // A null position or rotation keeps what the build gave; otherwise the value is in world space,
  // even under a parent.
  if (position) root->setPosition(*position);
  if (rotation) root->setRotation(*rotation);
  world_->commit(std::move(built));
  return root;
}

GameObject* Engine::instantiate(const Prefab& p, GameObject* parent) {
  if (!p) {
    log_.error("instantiate: no template given");
    return nullptr;
  }
  return commitCopy([&](SceneBuilder& b) { return b.buildTemplate(*p.get(), parent); },
                    "template \"" + p->name + "\"", nullptr, nullptr);
}

GameObject* Engine::instantiate(const Prefab& p, Vec3 position, Quat rotation, GameObject* parent) {
  if (!p) {
    log_.error("instantiate: no template given");
    return nullptr;
  }
  return commitCopy([&](SceneBuilder& b) { return b.buildTemplate(*p.get(), parent); },
                    "template \"" + p->name + "\"", &position, &rotation);
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  return commitCopy([&](SceneBuilder& b) { return b.buildCopy(original, parent); },
                    "object \"" + original.path() + "\"", &position, &rotation);
}

bool Engine::sendMessage(GameObject& target, Symbol message, bool requireReceiver, const nlohmann::json& args) {
  bool any = false;
  // A destroyed or inactive target gets nothing and counts as having no receiver, which is logged
  // if one is required.
  if (!target.destroyed() && target.activeInHierarchy()) {
    LoadContext ctx;
    ctx.engine = this;
    ctx.file = "message \"" + symbolName(message) + "\" to \"" + target.path() + "\"";
    // Receivers may add components; walk by index.
    for (size_t i = 0; i < target.components().size(); ++i) {
      Component* c = target.components()[i].get();
      const MethodInfo* m = c->type().method(message);
      if (!m) continue;
      // Set before the call, so a component that has the method counts as a receiver even if the
      // call fails; the remaining components are still tried.
      any = true;
      try {
        m->invoke(*c, args, ctx);
      } catch (const LoadError& e) {
        log_.error(e.what());
      }
      if (target.destroyed()) break;
    }
  }
  if (!any && requireReceiver)
    log_.error("message \"" + symbolName(message) + "\" has no receiver on \"" + target.path() + "\"");
  return any;
}

}  // namespace ke
