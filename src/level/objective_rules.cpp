/*
 * Turns objective texts into kinds and judges them from plain values, with no engine access or
 * state. kindOf comes first in use: its result selects the limit in metAtEnd and picks out the
 * "Collect" texts for collectObjectiveIndex.
 */
#include "level/objective_rules.hpp"

#include "core/text_format.hpp"

namespace kestrel::objective {

Kind kindOf(std::string_view text) {
  if (text.starts_with("Finish")) return Kind::Finish;
  if (text.starts_with("Collect")) return Kind::Collect;
  if (text.starts_with("Collide")) return Kind::Collide;
  if (text.starts_with("Brake")) return Kind::Brake;
  if (text.starts_with("Shoot")) return Kind::Shoot;
  if (text.starts_with("Follow")) return Kind::Follow;
  return Kind::Unknown;
}

bool metAtEnd(Kind k, int value, float timeCount, int collisions, float brakeSeconds, int shots) {
  switch (k) {
    case Kind::Finish: return timeCount <= float(value);
    case Kind::Collide: return collisions <= value;
    // A value of 25 allows up to 2.5 seconds of braking.
    case Kind::Brake: return brakeSeconds <= float(value) / 10.0f;  // the catalogue holds tenths
    case Kind::Shoot: return shots <= value;
    case Kind::Follow: return true;
    case Kind::Collect:
    case Kind::Unknown: return false;
  }
  return false;
}

int collectObjectiveIndex(const std::vector<std::string>& texts, int c) {
  int seen = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (kindOf(texts[i]) != Kind::Collect) continue;
    // For Finish, Collect, Collect and c = 1, the match is index 2.
    if (seen == c) return int(i);
    ++seen;
  }
  return -1;
}

std::string timerText(float timeCount) {
  // 12.349 becomes 1234 and then 12.34, so the display never rounds up.
  float shown = float(int(timeCount * 100.0f)) / 100.0f;
  return formatFloat(shown) + "s";
}

}  // namespace kestrel::objective
