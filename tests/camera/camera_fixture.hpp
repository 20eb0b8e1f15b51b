#pragma once
// A bare engine in a temporary asset folder, for the camera tests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/engine.hpp"
#include "support/temp_assets.hpp"

namespace kestrel::testing {

struct EngineFixture : ::testing::Test {
  test::TempAssets assets{"cam"};
  const std::filesystem::path& dir = assets.dir();
  std::unique_ptr<ke::Engine> e;
  std::optional<test::Clock> clock;
  void SetUp() override {
    e = std::make_unique<ke::Engine>(assets.config());
    clock.emplace(*e);
  }
  void TearDown() override {
    clock.reset();
    e.reset();
  }
  void frame(int n = 1) { clock->frames(n); }
};

}  // namespace kestrel::testing
