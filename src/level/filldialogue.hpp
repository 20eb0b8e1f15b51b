#pragma once
// Authoring aid for dialogue lines: while levels are written, every line of the level controller's `texts` left
// without a talker gets the default talker "[DEV]" and white colours. It works on scene data (the JSON of a scene
// or template file), never in play: the component only carries the `go` switch in the scene.
#include <nlohmann/json.hpp>

#include "engine/schema.hpp"

namespace kestrel {

class filldialogue : public ke::Component {
  KE_COMPONENT(filldialogue, ke::Component)
 public:
  bool go = false;  // the authoring step fills the lines of the lvMaster on this object when set
  static void schema(ke::Schema& s) { KE_FIELDS(s, go); }
};

// Fills the lines of every object that carries both an lvMaster and a filldialogue with `go` set, in a scene
// document ({"objects":[...]}) or a template ({"object":{...}}). Returns the number of lines changed.
int fillDialogueDefaults(nlohmann::json& doc);

}  // namespace kestrel
