#include "app/app.hpp"

#include <cstdio>

namespace kestrel {
int runApp(int, char**) {
  std::puts("kestrel");
  return 0;
}
}  // namespace kestrel
