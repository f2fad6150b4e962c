#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/reflect/TypeRegistry.h"

namespace rubble_test {

// Registers a test file's own classes before the first test runs (after the binary has
// registered the rooms it links).
class TypesEnvironment : public ::testing::Environment {
public:
    explicit TypesEnvironment(std::function<void()> registerTypes) : register_(std::move(registerTypes)) {}
    void SetUp() override { register_(); }

private:
    std::function<void()> register_;
};

}  // namespace rubble_test

#define RUBBLE_TEST_CAT_(a, b) a##b
#define RUBBLE_TEST_CAT(a, b) RUBBLE_TEST_CAT_(a, b)
// RUBBLE_TEST_TYPES(Gadget, TurboGadget): classes that declare RegisterType(), registered for the
// tests of this binary.
#define RUBBLE_TEST_TYPES(...)                                                                            \
    [[maybe_unused]] static ::testing::Environment* const RUBBLE_TEST_CAT(rubble_test_types_, __LINE__) = \
        ::testing::AddGlobalTestEnvironment(new ::rubble_test::TypesEnvironment(                          \
            [] { ::engine::TypeRegistry::RegisterTypes<__VA_ARGS__>(); }))
