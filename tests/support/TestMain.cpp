#include <gtest/gtest.h>

// Shared entry point for every test binary.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
