#pragma once
// The engine's one context object: objects, time, input, sequences, the store, assets, modules and scene changes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input.hpp"
#include "engine/kv_store.hpp"
#include "engine/log.hpp"
#include "engine/module.hpp"
#include "engine/prefab.hpp"
#include "engine/random.hpp"
#include "engine/registry.hpp"
#include "engine/sequence.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

namespace ke {

class SceneBuilder;

struct EngineConfig {
  std::filesystem::path assetsDir;  // holds scenes/ and templates/
  std::filesystem::path dataDir;    // holds the store
  bool headless = true;
  uint64_t seed = 1;
  int width = 1280, height = 720;
  bool echoLog = true;
  // Unknown fields and keys and dead bindings fail a load; false (tools that list every problem) makes them warnings.
  bool strictAssets = true;
};

struct Screen {
  int width = 1280, height = 720;
};

// What the platform tells the game: graphics quality level, system language, internet reachability.
struct Platform {
  int qualityLevel = 0;           // 0 full; 1 reduced (fewer particles, no full-screen passes)
  std::string language = "English";
  bool internetReachable = false;  // our network stand-in; the driver and tests switch it
  bool quitRequested = false;      // the game asked to end the process (window mode stops after the frame)
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg);
  ~Engine();
  Engine(const Engine&) = delete;

  const EngineConfig& config() const { return cfg_; }
  World& world() { return *world_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  KvStore& store() { return *store_; }
  Scheduler& scheduler() { return *scheduler_; }
  ComponentRegistry& registry() { return registry_; }
  Screen& screen() { return screen_; }
  Platform& platform() { return platform_; }

  // --- modules -------------------------------------------------------------------------------------------------------
  template <class M> M* module() const {
    auto it = moduleIndex_.find(std::type_index(typeid(M)));
    return it == moduleIndex_.end() ? nullptr : static_cast<M*>(it->second);
  }
  template <class M> M& addModule(std::unique_ptr<M> m) {
    M& r = *m;
    moduleIndex_[std::type_index(typeid(M))] = m.get();
    modules_.push_back(std::move(m));
    return r;
  }

  // --- the frame -----------------------------------------------------------------------------------------------------
  // One frame of `realDtNs` real nanoseconds: time, starts, fixed steps, input, updates, sequences, render, end of frame.
  void frame(int64_t realDtNs);
  void setRendering(bool on) { rendering_ = on; }
  bool rendering() const { return rendering_; }

  // --- scenes --------------------------------------------------------------------------------------------------------
  // Requests a scene change; it happens at the end of the frame. Unknown or broken scenes are logged and ignored.
  void loadScene(const std::string& name);
  void loadScene(int buildIndex);
  // Changes scene now (between frames). False, with a logged error, when the scene is missing or broken.
  bool loadSceneNow(const std::string& name);
  // Starts reading and parsing that scene's file on a worker while the caller does other things (a window being
  // made); the next loadSceneNow of that name uses it. The worker touches only the file and its own document.
  void prefetchScene(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  int sceneIndex(const std::string& name) const;
  std::string sceneName(int index) const;
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  std::filesystem::path scenePath(const std::string& name) const;
  bool sceneExists(const std::string& name) const;

  // --- templates -----------------------------------------------------------------------------------------------------
  // A template by name (assets/templates/NAME.json), loaded once. Throws LoadError when missing or malformed.
  Prefab templateNamed(const std::string& name);
  // Builds a template once, as a trial, and throws its LoadError if it would not build: a template named by a
  // field (the craft, bullets, effects) is checked when the scene naming it loads, not when it is first spawned.
  void checkTemplate(const Prefab& p);
  // Copies a template into the scene. Null (with a logged error naming the file and place) on failure.
  GameObject* instantiate(const Prefab& p, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  GameObject* instantiate(const Prefab& p, GameObject* parent = nullptr);
  // Copies a live object and its subtree (references inside the copy point into the copy).
  GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);

  void destroy(GameObject* o) { world_->destroy(o); }
  void destroyImmediate(GameObject* o) { world_->destroyImmediate(o); }

  // --- named messages ------------------------------------------------------------------------------------------------
  // Calls the operation on every component of the object that has it. With requireReceiver, a missing one is logged.
  bool sendMessage(GameObject& target, Symbol message, bool requireReceiver = true,
                   const nlohmann::json& args = nlohmann::json::array());
  bool sendMessage(GameObject& target, const std::string& message, bool requireReceiver = true) {
    return sendMessage(target, intern(message), requireReceiver);
  }

  // Shown when the camera module has none: the screen size in pixels.
  bool headless() const { return cfg_.headless; }

 private:
  GameObject* commitCopy(const std::function<std::vector<std::unique_ptr<GameObject>>(SceneBuilder&)>& build,
                         const std::string& what, const Vec3* position, const Quat* rotation);

  EngineConfig cfg_;
  Log log_;
  Time time_;
  Input input_;
  Random random_;
  Screen screen_;
  Platform platform_;
  ComponentRegistry registry_;
  std::unique_ptr<KvStore> store_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<World> world_;
  std::vector<std::unique_ptr<Module>> modules_;
  std::unordered_map<std::type_index, Module*> moduleIndex_;
  std::unordered_map<std::string, Prefab> templates_;
  std::unordered_map<std::string, bool> checkedTemplates_;  // true: checked and fine; false: being checked
  std::vector<std::string> buildScenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::string prefetchedName_;
  std::future<nlohmann::json> prefetched_;
  bool rendering_ = true;
};

}  // namespace ke
