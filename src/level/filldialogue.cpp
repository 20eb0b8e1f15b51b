/*
 * Edits scene JSON in place. fillDialogueDefaults picks the root objects, fillObject walks each
 * tree depth first, and componentOf finds the switch that lets an object's lines be filled. The
 * counts of changed lines add up on the way back. A filled line no longer has an empty talker, so
 * a second pass leaves it alone.
 */
#include "level/filldialogue.hpp"

namespace kestrel {

namespace {

const nlohmann::json* componentOf(const nlohmann::json& obj, const char* type) {
  auto comps = obj.find("components");
  if (comps == obj.end() || !comps->is_array()) return nullptr;
  for (const auto& c : *comps)
    if (c.is_object() && c.value("type", std::string()) == type) return &c;
  return nullptr;
}

int fillObject(nlohmann::json& obj, int depth) {
  // Roots are depth 0, so objects nested more than 64 levels below one are left as they are.
  if (!obj.is_object() || depth > 64) return 0;
  int changed = 0;
  const nlohmann::json* fill = componentOf(obj, "filldialogue");
  // Only a JSON true counts; a missing key, 1 or "true" leaves the lines unfilled.
  const bool go = fill && fill->contains("go") && (*fill)["go"] == true;
  if (go)
    for (auto& c : obj["components"])
      if (c.is_object() && c.value("type", std::string()) == "lvMaster") {
        auto texts = c.find("texts");
        if (texts == c.end() || !texts->is_array()) continue;
        for (auto& line : *texts) {
          // A line that never named its talker reads the default already; only an empty talker is filled.
          auto talker = line.find("talker");
          if (!line.is_object() || talker == line.end() || *talker != "") continue;
          line["talker"] = "[DEV]";
          line["textColour"] = {1, 1, 1, 1};
          line["TalkerColour"] = {1, 1, 1, 1};
          ++changed;
        }
      }
  // Children are visited whatever this object's switch says, and each needs its own.
  if (auto ch = obj.find("children"); ch != obj.end() && ch->is_array())
    for (auto& c : *ch) changed += fillObject(c, depth + 1);
  return changed;
}

}  // namespace

int fillDialogueDefaults(nlohmann::json& doc) {
  int changed = 0;
  if (auto objs = doc.find("objects"); objs != doc.end() && objs->is_array())
    for (auto& o : *objs) changed += fillObject(o, 0);
  if (auto root = doc.find("object"); root != doc.end()) changed += fillObject(*root, 0);
  return changed;
}

}  // namespace kestrel
