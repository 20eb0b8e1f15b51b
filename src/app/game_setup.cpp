#include "app/game_setup.hpp"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/game_components.hpp"
#include "app/level_seed.hpp"
#include "core/level_catalogue.hpp"
#include "core/prefs_store.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/render_module.hpp"
#include "menus/SetOptions.hpp"
#include "services/LocalLeaderboards.hpp"

namespace kestrel {

namespace {

// The system language by its English name, as the game's texts name languages. The setting KESTREL_LANGUAGE
// (a name such as "French") overrides it; headless runs stay in English unless told, so they do not depend on
// the machine they run on.
std::string systemLanguage(bool headless) {
  if (const char* forced = std::getenv("KESTREL_LANGUAGE"); forced && *forced) return forced;
  if (headless) return "English";
  static const std::pair<const char*, const char*> kNames[] = {
      {"en", "English"}, {"fr", "French"},     {"de", "German"},   {"es", "Spanish"}, {"it", "Italian"},
      {"pt", "Portuguese"}, {"nl", "Dutch"},   {"ru", "Russian"},  {"ja", "Japanese"}, {"zh", "Chinese"},
      {"ko", "Korean"},  {"pl", "Polish"},     {"tr", "Turkish"},  {"ar", "Arabic"},  {"sv", "Swedish"}};
  std::string name = "English";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language)
      for (auto& [code, english] : kNames)
        if (std::strcmp(locales[0].language, code) == 0) name = english;
    // Translations tell simplified Chinese (China, Singapore) from traditional.
    if (name == "Chinese") {
      const char* c = locales[0].country;
      name = c && (std::strcmp(c, "CN") == 0 || std::strcmp(c, "SG") == 0) ? "ChineseSimplified" : "ChineseTraditional";
    }
    SDL_free(locales);
  }
  return name;
}

}  // namespace

std::unique_ptr<ke::Engine> makeEngine(const ke::EngineConfig& cfg) {
  auto e = std::make_unique<ke::Engine>(cfg);
  e->platform().language = systemLanguage(cfg.headless);
  registerGameComponents(e->registry());
  // Physics first: modules run in the order added, and a frame's drawing should see the step's results.
  e->addModule(std::make_unique<ke::Physics2D>(*e));
  e->addModule(std::make_unique<ke::RenderModule>(*e));
  e->addModule(std::make_unique<ke::AudioModule>(*e));
  // The saved sound options hold from the first frame, whatever scene a run starts in (the options screen applies
  // them again, and every change, in the menus).
  {
    PrefsStore prefs(*e);
    auto* audio = e->module<ke::AudioModule>();
    audio->mixer(ke::MixGroup::Sfx).setFloat("volume", prefs.isSet(keys::sfx) ? SetOptions::kMutedDb : 0.0f);
    audio->mixer(ke::MixGroup::Music).setFloat("volume", prefs.isSet(keys::music) ? SetOptions::kMutedDb : 0.0f);
  }
  e->addModule(loadLevelCatalogue(*e, cfg.assetsDir));
  e->addModule(std::make_unique<LevelSeed>(*e));
  // The leaderboards live beside the saved progress.
  e->addModule<LeaderboardClient>(
      std::make_unique<LocalLeaderboards>(*e, cfg.dataDir / LocalLeaderboards::kFileName));
  return e;
}

bool writeScreenshot(ke::Engine& e, const std::filesystem::path& file, std::string& error) {
  auto* r = e.module<ke::RenderModule>();
  if (!r) {
    error = "this engine has no render module";
    return false;
  }
  return r->screenshot(file.string(), &error);
}

bool attachWindow(ke::Engine& e, SDL_Window* window, std::string& error) {
  auto* r = e.module<ke::RenderModule>();
  if (!r) {
    error = "this engine has no render module";
    return false;
  }
  return r->attachWindow(window, {}, &error);
}

}  // namespace kestrel
