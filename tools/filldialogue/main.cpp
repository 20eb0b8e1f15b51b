// filldialogue: the authoring step for dialogue lines. Rewrites scene or template files in place, giving every
// line without a talker the default talker and white colours (only on objects whose filldialogue has `go` set).
//   filldialogue assets/scenes/7.json [more files...]
#include <cstdio>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "level/filldialogue.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: filldialogue FILE.json...\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    nlohmann::json doc;
    try {
      std::ifstream in(argv[i]);
      if (!in) throw std::runtime_error("cannot open");
      doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
      std::cerr << argv[i] << ": " << e.what() << "\n";
      status = 1;
      continue;
    }
    const int n = kestrel::fillDialogueDefaults(doc);
    if (n > 0) std::ofstream(argv[i]) << doc.dump(2) << "\n";
    std::cout << argv[i] << ": " << n << " line(s) filled\n";
  }
  return status;
}
