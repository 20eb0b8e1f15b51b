#pragma once
// A bare engine in a temporary asset folder, for the camera tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"

namespace kestrel::testing {

struct EngineFixture : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<ke::Engine> e;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kestrel-cam-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    e = std::make_unique<ke::Engine>(ke::EngineConfig{dir, dir / "data", true, 1, 1280, 720, false});
  }
  void TearDown() override {
    e.reset();
    std::filesystem::remove_all(dir);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) e->frame(16666667);
  }
};

}  // namespace kestrel::testing
