#pragma once
// One dialogue line as the scenes write it. Defaults matter: a line written with only its text is spoken by
// "[DEV]" in white, with no zoom, no trigger and no delay.
#include <string>

#include "engine/math.hpp"
#include "engine/schema.hpp"

namespace kestrel {

struct stringbool {
  bool t = false;                  // before this line, let the level run until a trigger releases it
  std::string text;
  std::string talker = "[DEV]";
  ke::Color textColour{1, 1, 1, 1};
  ke::Color TalkerColour{1, 1, 1, 1};
  bool camerazoom = false;
  ke::Vec3 camerazoompos{0, 0, 0};
  float camerasize = 0;
  float timeWaitToSpamText = 0;    // before this line, let the level run this many real seconds

  using Self = stringbool;
  static void fields(ke::RecordSchema<stringbool>& s) {
    KE_FIELDS(s, t, text, talker, textColour, TalkerColour, camerazoom, camerazoompos, camerasize, timeWaitToSpamText);
  }
};

}  // namespace kestrel
