/*
 * Checks how the social service reports start-up, activation and hiding through callbacks and its
 * recorded list of calls. Completion runs even when initialisation fails, so a caller must ask
 * IsInitialized inside the callback before activating. Failure can be requested by a setting or an
 * environment variable, and both are cleared between tests.
 */
#include <cstdlib>

#include "ServicesFixture.h"
#include "engine/core/Log.h"

namespace services_test {
namespace {

using engine::SocialService;

class SocialServiceTest : public ServicesFixture {
protected:
    // The environment belongs to the whole process, so a value left set would make later tests
    // fail to initialise.
    void TearDown() override {
        ::unsetenv(SocialService::FAIL_ENV);
        ServicesFixture::TearDown();
    }

    // Runs Init the way the menu does and reports what the completion callback saw.
    static int InitAndSee(bool& initializedInCallback) {
        int completions = 0;
        SocialService::Init(
            [&] {
                ++completions;
                initializedInCallback = SocialService::IsInitialized();
                if (initializedInCallback) SocialService::ActivateApp();
            },
            [](bool) {});
        return completions;
    }
};

TEST_F(SocialServiceTest, InitialisationSucceedsAndCallsBack) {
    EXPECT_FALSE(SocialService::IsInitialized());
    bool seen = false;
    EXPECT_EQ(InitAndSee(seen), 1);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(SocialService::IsInitialized());
    EXPECT_EQ(SocialService::Calls(), (std::vector<std::string>{"Init", "ActivateApp"}));
    EXPECT_EQ(SocialService::ActivateCount(), 1);
}

TEST_F(SocialServiceTest, RequestedFailureStillCallsBackUninitialised) {
    struct Case {
        const char* name;
        bool setting;
        const char* env;  // nullptr: unset
        bool fails;
    };
    const Case cases[] = {
        {"setting", true, nullptr, true},
        {"environment", false, "1", true},
        {"environment other than 1", false, "0", false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh service, or the state and activation count of the case before
        // would carry over.
        SocialService::Reset();
        SocialService::SetFailInit(c.setting);
        if (c.env)
            ::setenv(SocialService::FAIL_ENV, c.env, 1);
        else
            ::unsetenv(SocialService::FAIL_ENV);
        // Starts as the opposite of the expected answer, so a callback that never assigns it is
        // caught.
        bool seen = !c.fails;
        EXPECT_EQ(InitAndSee(seen), 1) << c.name;
        EXPECT_EQ(seen, !c.fails) << c.name;
        EXPECT_EQ(SocialService::IsInitialized(), !c.fails) << c.name;
        EXPECT_EQ(SocialService::ActivateCount(), c.fails ? 0 : 1) << c.name;
    }
}

TEST_F(SocialServiceTest, HideCallbackHearsWhetherTheGameIsShown) {
    std::vector<bool> shown;
    // A null completion callback is accepted here; only the hide callback matters to this test.
    SocialService::Init(nullptr, [&shown](bool isGameShown) { shown.push_back(isGameShown); });
    SocialService::SimulateHide(false);
    SocialService::SimulateHide(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    // Both hide events are recorded alike; whether the game is shown goes to the callback alone.
    EXPECT_EQ(SocialService::Calls(), (std::vector<std::string>{"Init", "Hide", "Hide"}));
}

TEST_F(SocialServiceTest, ActivateBeforeInitIsRecordedWithAWarning) {
    engine::LogCapture cap;
    SocialService::ActivateApp();
    // The early call is still counted, not dropped; the warning is the only sign of the wrong
    // order.
    EXPECT_EQ(SocialService::ActivateCount(), 1);
    EXPECT_EQ(cap.Count(engine::Log::Level::Warning), 1);
}

}  // namespace
}  // namespace services_test
