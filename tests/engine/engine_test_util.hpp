#pragma once
// The engine tests' names for the shared harness (tests/support/temp_assets.hpp).
#include "support/temp_assets.hpp"

namespace ketest {
using kestrel::test::Clock;
using kestrel::test::TempAssets;
}  // namespace ketest
