#pragma once
// A level selector button as the rows and panels below it see it (lvManager implements it): the level it stands
// for. The level folder's selector rows read this without depending on the menus folder.
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class LevelButton : public ke::Component {
  KE_COMPONENT(LevelButton, ke::Component)
 public:
  // The level number as text ("7"); empty until the button has worked it out.
  virtual const std::string& levelText() const = 0;
};

}  // namespace kestrel
