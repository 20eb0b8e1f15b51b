/*
 * Builds a dialog object from a template whose placeholder texts are filled in, or a bare object
 * if that fails, and then makes sure it carries a NativeDialog component holding the texts.
 */
#include "services/NativeDialog.hpp"

#include "engine/engine.hpp"

namespace kestrel {

namespace {
// Replaces the placeholders in every text of the template's description.
void fill(nlohmann::json& j, const std::string& title, const std::string& message) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // Only a text that is exactly the placeholder is replaced; "Hi {title}" stays as it is.
    if (s == "{title}") j = title;
    else if (s == "{message}") j = message;
  } else if (j.is_array() || j.is_object()) {
    for (auto& v : j) fill(v, title, message);
  }
}
}  // namespace

ke::GameObject* NativeDialog::show(ke::Engine& e, const std::string& title, const std::string& message) {
  ke::GameObject* o = nullptr;
  try {
    ke::Prefab t = e.templateNamed("NativeDialog");
    // Works on a copy, so the template keeps its placeholders for the next dialog.
    auto d = std::make_shared<ke::TemplateData>(*t.get());
    fill(d->object, title, message);
    o = e.instantiate(ke::Prefab(d));
  } catch (const ke::LoadError& err) {
    e.log().warn(std::string("dialog without its look: ") + err.what());
  }
  if (!o) o = e.world().createObject("NativeDialog");
  o->dontDestroyOnLoad = true;
  auto* dlg = o->get<NativeDialog>();
  // Needed for the bare object, and for a template that lacks the component.
  if (!dlg) dlg = o->addComponent<NativeDialog>();
  dlg->title = title;
  dlg->message = message;
  e.log().info("dialog \"" + title + "\": " + message);
  return o;
}

void NativeDialog::ok() { engine().destroy(&gameObject()); }

}  // namespace kestrel
