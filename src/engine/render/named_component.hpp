#pragma once
// Like KE_COMPONENT, for classes whose scene name differs from the class name (ke::UIText is "Text" in scenes).
#include "engine/component.hpp"

#define KE_COMPONENT_NAMED(T, NAME, SUPER)                                        \
 public:                                                                          \
  using Super = SUPER;                                                            \
  using Self = T;                                                                 \
  static constexpr const char* kTypeName = NAME;                                  \
  const ::ke::ComponentType& type() const override { return ::ke::typeOf<T>(); } \
                                                                                  \
 private:
