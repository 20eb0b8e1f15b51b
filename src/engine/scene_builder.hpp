#pragma once
// Builds scene objects from JSON (scene files, templates, copies of live objects). Everything is validated and built
// detached; the caller commits the result only when the whole file succeeded, so nothing is left half-built.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/schema.hpp"

namespace ke {

using Built = std::vector<std::unique_ptr<GameObject>>;  // one root first, then its subtree in order

class SceneBuilder {
 public:
  static constexpr size_t kMaxFileBytes = 32u << 20;
  static constexpr int kMaxDepth = 64;  // objects inside objects (templates included)
  // JSON nesting: an object level costs two or three (the object, its "children" array, override tables), so this
  // leaves room for kMaxDepth objects while keeping recursive copies of a document shallow.
  static constexpr int kMaxJsonDepth = 4 * kMaxDepth + 16;
  // One load (a scene, a template copy) builds at most this many objects: a template that holds two of the next,
  // a few levels deep, must end in a clear error rather than run out of memory.
  static constexpr size_t kMaxObjectsPerLoad = 100000;

  explicit SceneBuilder(Engine& e);
  ~SceneBuilder();

  // Reads and parses a JSON file with size and depth guards. Throws LoadError.
  static nlohmann::json parseFile(const std::filesystem::path& p);
  static nlohmann::json parseText(const std::string& text, const std::string& fileLabel);
  // "file too large: 40 MiB (41943040 bytes), the limit is 32 MiB (33554432 bytes)"
  static std::string tooLarge(uintmax_t bytes);

  // A scene document: {"format":1, "settings":{...}, "objects":[...]}. Returns the built roots.
  std::vector<Built> buildScene(const nlohmann::json& doc, const std::string& file);
  // One template copy under `parent` (may be null).
  Built buildTemplate(const TemplateData& t, GameObject* parent);
  // A copy of a live object's subtree.
  Built buildCopy(const GameObject& original, GameObject* parent);

  // Serialises an object subtree (the driver and copies use it).
  static nlohmann::json writeObject(const GameObject& o, WriteContext& w);

  const std::vector<std::string>& warnings() const { return warnings_; }
  // A trial build, only to see whether it would build: references it cannot resolve yet are not errors.
  void setTrial(bool on) { trial_ = on; }

 private:
  struct Scope;
  GameObject* buildObject(const nlohmann::json& j, GameObject* parent, Built& out, LoadContext& ctx, Scope& scope, int depth);
  void readObjectKeys(const nlohmann::json& j, GameObject& o, LoadContext& ctx, bool isInstance);
  void addComponents(const nlohmann::json& arr, GameObject& o, LoadContext& ctx);
  void readComponentFields(const nlohmann::json& j, Component& c, LoadContext& ctx);
  void applyOverrides(const nlohmann::json& ov, GameObject& root, LoadContext& ctx);
  void runFixups();

  Engine& engine_;
  std::vector<std::function<void()>> fixups_;
  std::vector<std::string> warnings_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  size_t objectsBuilt_ = 0;
  bool trial_ = false;
  struct BuiltComponent {
    Component* component;
    std::string file, path;  // where it was read, for errors found once references are resolved
    bool strict;
  };
  std::vector<BuiltComponent> built_;
};

}  // namespace ke
