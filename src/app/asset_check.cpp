/*
 * Loads the build list's scenes and the templates to count what goes wrong, and separately
 * describes the registered component types as JSON. For the check, a lenient engine logs its
 * complaints, problemsIn drains them into a list, and report prints that list and returns its
 * length, so checkAssets only adds up numbers. The engines keep their stores in separate folders
 * below one scratch directory. The schema half needs no engine: dumpSchema fills a registry and
 * schemaJson walks it.
 */
#include "app/asset_check.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "app/game_components.hpp"
#include "app/game_setup.hpp"
#include "engine/scene_builder.hpp"

namespace kestrel {

namespace {

namespace fs = std::filesystem;

// A throw-away data folder: loading the title writes to the store, and a check must not touch the player's.
struct ScratchDir {
  fs::path dir = fs::temp_directory_path() / ("kestrel-check-assets-" + std::to_string(::getpid()));
  ScratchDir() { fs::create_directories(dir); }
  ~ScratchDir() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Lenient, so one run lists every problem of a file instead of stopping at the first; any warning counts.
std::unique_ptr<ke::Engine> checkingEngine(const fs::path& assets, const fs::path& data) {
  ke::EngineConfig cfg;
  cfg.assetsDir = assets;
  cfg.dataDir = data;
  cfg.headless = true;
  cfg.echoLog = false;
  cfg.strictAssets = false;
  return makeEngine(cfg);
}

// Draining empties the log, so each call returns only what was logged since the last one. rfind
// with position 0 is a starts-with test.
std::vector<std::string> problemsIn(ke::Engine& e) {
  std::vector<std::string> out;
  for (std::string& line : e.log().drain())
    if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0) out.push_back(std::move(line));
  return out;
}

int report(const std::string& what, const std::vector<std::string>& problems) {
  if (problems.empty()) {
    std::printf("%s: ok\n", what.c_str());
  } else {
    for (const std::string& p : problems) std::printf("%s: %s\n", what.c_str(), p.c_str());
  }
  return int(problems.size());
}

}  // namespace

int checkAssets(const fs::path& assets, bool strictMissing) {
  // Declared before the engines so that it is destroyed after them, when their stores are no
  // longer in use.
  ScratchDir scratch;
  int problems = 0, scenes = 0, templates = 0;
  std::vector<std::string> names;
  {
    auto e = checkingEngine(assets, scratch.dir / "list");
    names = e->buildScenes();
    problems += report("build list", problemsIn(*e));
    // Without this an empty list would pass, as there would be no scene to fail.
    if (names.empty()) problems += report("build list", {"error: no scenes in " + (assets / "scenes" / "build.json").string()});
  }
  std::vector<std::string> notYet;
  for (const std::string& name : names) {
    // Levels the build list already names but nobody has made yet are listed, not failed: the list is written for
    // the whole game while its levels arrive one by one.
    std::error_code missing;
    if (!fs::exists(assets / "scenes" / (name + ".json"), missing)) {
      notYet.push_back(name);
      continue;
    }
    // Each scene on its own engine and store: what one scene leaves behind must not hide another's fault.
    auto e = checkingEngine(assets, scratch.dir / ("scene-" + std::to_string(scenes)));
    // Start-up messages were already counted under "build list"; dropping them here keeps them
    // from being counted again for each scene.
    e->log().drain();
    // The result is not used: a scene is judged by the warnings and errors it leaves in the log.
    e->loadSceneNow(name);
    problems += report("scene " + name, problemsIn(*e));
    ++scenes;
  }

  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(assets / "templates", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end());
  auto e = checkingEngine(assets, scratch.dir / "templates");
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    std::vector<std::string> found;
    try {
      ke::Prefab p = e->templateNamed(name);
      ke::SceneBuilder b(*e);
      ke::Built built = b.buildTemplate(*p.get(), nullptr);
      // Built only to see whether it loads. The templates share one engine, so the objects are
      // discarded before the next one.
      e->world().discard(built);
      for (const std::string& w : b.warnings()) found.push_back("warning: " + w);
    } catch (const ke::LoadError& err) {
      found.push_back(std::string("error: ") + err.what());
    }
    // Builder warnings, a load error and log lines are merged, so each template gets a single
    // report.
    for (std::string& p : problemsIn(*e)) found.push_back(std::move(p));
    problems += report("template " + name, found);
    ++templates;
  }
  if (!notYet.empty()) {
    std::string list;
    for (const std::string& n : notYet) list += (list.empty() ? "" : " ") + n;
    // Three absent scenes add three problems in strict mode; otherwise they give one printed line
    // and leave the exit code alone.
    if (strictMissing) {
      for (const std::string& n : notYet)
        problems += report("scene " + n, {"error: named by the build list, no file " + (assets / "scenes" / (n + ".json")).string()});
    } else {
      std::printf("not made yet (named by the build list, no file): %s\n", list.c_str());
    }
  }
  std::printf("check-assets: %d scene(s), %d template(s), %d problem(s)\n", scenes, templates, problems);
  return problems == 0 ? 0 : 1;
}

nlohmann::ordered_json schemaJson(const ke::ComponentRegistry& registry) {
  std::vector<const ke::ComponentType*> types;
  for (const auto& [name, t] : registry.all()) types.push_back(t);
  // Sorting by name makes the dump independent of the registry's own order.
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
  nlohmann::ordered_json out;
  out["format"] = 1;
  out["objectKeys"] = {"name",     "tag",      "active",    "dontDestroyOnLoad", "position", "rotation",
                       "scale",    "components", "children", "template",         "overrides", "comment"};
  out["componentKeys"] = {"type", "enabled"};
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const ke::ComponentType* t : types) {
    nlohmann::ordered_json jt;
    jt["base"] = t->base ? nlohmann::ordered_json(t->base->name) : nlohmann::ordered_json(nullptr);
    jt["abstract"] = t->create == nullptr;
    // Defaults are read off a newly created component through the fields' own writers. An abstract
    // type has no create function, so its defaults are null.
    std::unique_ptr<ke::Component> fresh = t->create ? t->create() : nullptr;
    ke::WriteContext w;
    // Starting from an explicit object makes a type without fields print {} instead of null.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const ke::FieldInfo& f : t->fields) {
      nlohmann::ordered_json jf;
      jf["kind"] = f.kind ? f.kind() : ke::json("value");
      jf["default"] = fresh ? f.write(*fresh, w) : ke::json(nullptr);
      fields[f.name] = std::move(jf);
    }
    jt["fields"] = std::move(fields);
    nlohmann::ordered_json methods = nlohmann::ordered_json::object();
    for (const ke::MethodInfo& m : t->methods) methods[m.name] = m.arity;
    jt["methods"] = std::move(methods);
    all[t->name] = std::move(jt);
  }
  out["types"] = std::move(all);
  return out;
}

int dumpSchema(std::ostream& out) {
  ke::ComponentRegistry r;
  ke::registerEngineComponents(r);
  registerGameComponents(r);
  out << schemaJson(r).dump(1) << '\n';
  return out ? 0 : 1;
}

}  // namespace kestrel
