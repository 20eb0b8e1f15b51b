#pragma once
// Our stand-in for the phone's native message dialog: a modal panel with a title, a message and an OK button,
// drawn over the game. Nothing waits for it; OK removes it. It survives scene loads like the system dialog would.
//
// Its look is the template "NativeDialog" (assets/templates/NativeDialog.json), whose texts "{title}" and
// "{message}" are filled in; without the template only the bare dialog object exists (and the log names it).
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class NativeDialog : public ke::Component {
  KE_COMPONENT(NativeDialog, ke::Component)
 public:
  std::string title;
  std::string message;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, title, message).method("ok", &NativeDialog::ok);
  }

  // Opens a dialog and returns its object at once.
  static ke::GameObject* show(ke::Engine& e, const std::string& title, const std::string& message);
  // The OK button: closes the dialog.
  void ok();
};

}  // namespace kestrel
