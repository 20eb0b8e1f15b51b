#pragma once
// A translated text: on its first frame the text on its object takes the entry of `texts` for the system language
// (see core/translate.hpp); English, other languages and empty entries keep the scene's text.
#include <string>
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class languageTxt : public ke::Component {
  KE_COMPONENT(languageTxt, ke::Component)
 public:
  static constexpr int kEntries = 9;

  std::vector<std::string> texts = std::vector<std::string>(kEntries);

  static void schema(ke::Schema& s) { KE_FIELDS(s, texts); }

  void start() override;
};

}  // namespace kestrel
