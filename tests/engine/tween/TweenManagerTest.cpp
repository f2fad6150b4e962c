/*
 * Drives a tween manager by hand with fixed time steps and checks what reaches the user's getters,
 * setters and completion callbacks. A tween is created through To, configured through the returned
 * handle, and moved by Update, which takes scaled and unscaled time. The start value is read when
 * motion begins, and a finished or killed tween leaves its handle dead. Much of the code covers
 * callbacks that kill, complete or start tweens while an update is running, where storage can grow
 * and slots can be reused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// A colour as a game would define one: four floats, nothing else.
struct Rgba {
    float r, g, b, a;
};

class TweenManagerTest : public ::testing::Test {
protected:
    // A float tween on `value` that counts its writes and completions.
    Tween Float(float end, float duration) {
        // Linear easing keeps expected values proportional to time. The lambdas capture the
        // fixture, so the tween reads and writes its members directly.
        return manager
            .To([this] { return value; },
                [this](float v) {
                    value = v;
                    ++writes;
                },
                end, duration)
            .SetEase(EaseKind::Linear)
            .OnComplete([this] { ++completions; });
    }

    TweenManager manager;
    float value = 0.0f;
    int writes = 0;
    int completions = 0;
};

TEST_F(TweenManagerTest, MovesToTheEndValueAndCompletesOnce) {
    Tween tween = Float(10.0f, 1.0f);
    EXPECT_EQ(manager.ActiveCount(), 1);
    // Quarter steps are exact in binary, so four of them add up to exactly one second and the
    // fourth completes the tween.
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f};
    for (float v : expected) {
        EXPECT_TRUE(tween.IsActive());
        manager.Update(0.25f, 0.25f);
        EXPECT_FLOAT_EQ(value, v);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);

    // Clearing the counter separates the writes made while moving from any made after completion.
    writes = 0;
    for (int i = 0; i < 3; ++i) manager.Update(0.25f, 0.25f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenManagerTest, EaseShapesTheMotionAndUnsetPlaysAsOutQuad) {
    const struct {
        // Each case stops at one of two seconds, so progress is 0.5: InQuad gives 10 * 0.25 = 2.5,
        // OutCubic gives 10 * (1 - 0.125) = 8.75, and Unset gives the OutQuad result 7.5.
        EaseKind ease;
        float atHalf;
    } cases[] = {{EaseKind::InQuad, 2.5f}, {EaseKind::OutCubic, 8.75f}, {EaseKind::Unset, 7.5f}};
    for (const auto& c : cases) {
        value = 0.0f;
        Float(10.0f, 2.0f).SetEase(c.ease);
        manager.Update(1.0f, 1.0f);
        EXPECT_FLOAT_EQ(value, c.atHalf) << static_cast<int>(c.ease);
        // The tween is only half done; left alive it would keep writing to the same value during
        // the next case.
        manager.KillAll();
    }
}

TEST_F(TweenManagerTest, VectorsAndColoursMoveComponentByComponent) {
    glm::vec2 v2(0.0f);
    glm::vec3 v3(1.0f, 2.0f, 3.0f);
    glm::vec4 v4(0.0f);
    Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
    manager.To([&] { return v2; }, [&](const glm::vec2& v) { v2 = v; }, glm::vec2(2.0f, -4.0f), 1.0f)
        .SetEase(EaseKind::Linear);
    manager.To([&] { return v3; }, [&](const glm::vec3& v) { v3 = v; }, glm::vec3(3.0f, 2.0f, 1.0f), 1.0f)
        .SetEase(EaseKind::Linear);
    manager
        .To([&] { return v4; }, [&](const glm::vec4& v) { v4 = v; }, glm::vec4(4.0f, 8.0f, -8.0f, 1.0f), 1.0f)
        .SetEase(EaseKind::Linear);
    // Rgba defines no arithmetic, so the manager has to blend its floats without operators from
    // the type.
    manager.To([&] { return colour; }, [&](const Rgba& c) { colour = c; }, Rgba{0.5f, 0.5f, 0.5f, 0.0f}, 1.0f)
        .SetEase(EaseKind::Linear);

    manager.Update(0.5f, 0.5f);
    // Exact comparison works because the halfway values are exact in binary. For v3 the first
    // component rises from 1 to 2, the last falls from 3 to 2 and the middle stays at 2.
    EXPECT_EQ(v2, glm::vec2(1.0f, -2.0f));
    EXPECT_EQ(v3, glm::vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(v4, glm::vec4(2.0f, 4.0f, -4.0f, 0.5f));
    EXPECT_FLOAT_EQ(colour.r, 0.75f);
    EXPECT_FLOAT_EQ(colour.b, 0.75f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);

    manager.Update(0.5f, 0.5f);
    EXPECT_EQ(v3, glm::vec3(3.0f, 2.0f, 1.0f));
    EXPECT_FLOAT_EQ(colour.a, 0.0f);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, DelayHoldsTheValueAndTheStartIsReadWhenMoving) {
    Tween tween = Float(10.0f, 1.0f).SetDelay(0.5f);
    value = 4.0f;  // changed after creation: the tween must start from here, not from 0
    manager.Update(0.25f, 0.25f);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.0f);

    value = 6.0f;  // still in the delay
    // Two quarter steps use up the half-second delay exactly. The tween begins and reads 6 as its
    // start, but no time is left to move it.
    manager.Update(0.25f, 0.25f);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_FLOAT_EQ(value, 6.0f);

    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 8.0f);  // halfway from 6 to 10
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
}

TEST_F(TweenManagerTest, TheRestOfTheFrameAfterTheDelayMovesTheTween) {
    Float(10.0f, 1.0f).SetDelay(0.25f);
    // The step is 0.5 and the delay takes 0.25, so 0.25 seconds remain for motion: 10 * 0.25 =
    // 2.5. Discarding the remainder would leave the value at 0.
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

TEST_F(TweenManagerTest, SetDelayOnceMovingHasNoEffect) {
    Tween tween = Float(10.0f, 1.0f);
    manager.Update(0.25f, 0.25f);
    // If this took effect, the next step would be swallowed by the delay and the value would stay
    // at 2.5.
    tween.SetDelay(5.0f);
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenManagerTest, UnscaledTweensAloneMoveWhileTimeIsStopped) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    manager.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(EaseKind::Linear);
    // SetUpdate(true) makes this tween follow the second argument of Update rather than the first.
    manager.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(EaseKind::Linear)
        .SetUpdate(true);

    manager.Update(0.0f, 0.5f);  // time scale 0
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);

    // Both clocks advance by 0.25 now, but the unscaled tween is already at 0.5 and so reaches
    // 0.75.
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST_F(TweenManagerTest, KillWithoutCompletingFreezesTheValue) {
    Tween tween = Float(10.0f, 1.0f);
    manager.Update(0.5f, 0.5f);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
    // The next step would be long enough to finish a living tween, so zero writes shows the killed
    // one is no longer visited.
    writes = 0;
    manager.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(completions, 0);
    tween.Kill(true);  // already dead
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenManagerTest, KillWithCompletingWritesTheEndAndCallsBackOnce) {
    Tween tween = Float(10.0f, 1.0f);
    manager.Update(0.25f, 0.25f);
    // Completing jumps from 2.5 straight to the end value and calls back at once, without waiting
    // for an Update.
    tween.Kill(true);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    // The first kill ended the tween, so neither this call nor the next Update may complete it
    // again.
    tween.Kill(true);
    manager.Update(1.0f, 1.0f);
    EXPECT_EQ(completions, 1);

    // In its delay, the getter is never needed.
    bool read = false;
    manager
        .To(
            [&] {
                read = true;
                return 0.0f;
            },
            [&](float v) { value = v; }, 3.0f, 1.0f)
        .SetDelay(1.0f)
        .Kill(true);
    EXPECT_FALSE(read);
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(TweenManagerTest, DeadHandlesAreInert) {
    Tween none;
    // A default handle refers to no tween. The chained calls must accept that, and the callback
    // must never run.
    none.SetEase(EaseKind::InQuad).SetDelay(1.0f).SetUpdate(true).OnComplete([] { FAIL(); });
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_FLOAT_EQ(none.Elapsed(), 0.0f);

    Tween old = Float(1.0f, 0.0f);
    // With zero duration even a step of zero completes the tween, which frees its slot for reuse.
    manager.Update(0.0f, 0.0f);
    ASSERT_FALSE(old.IsActive());

    // The new tween takes over the old one's slot; the old handle must not reach it.
    value = 0.0f;
    Tween fresh = Float(10.0f, 1.0f);
    // Any of these settings would show if it reached the new tween: the delay would hold the value
    // at 0, the ease would give 2.5 instead of 5 at the middle, and the callback would fail the
    // test.
    old.SetDelay(5.0f).SetEase(EaseKind::InQuad).OnComplete([] { FAIL(); });
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    // Two handles to the same slot still differ when they were made for different tweens.
    EXPECT_FALSE(old == fresh);
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenManagerTest, ZeroDurationSetsTheEndAtTheFirstUpdateAfterTheDelay) {
    Float(7.0f, 0.0f);
    // Creating a tween writes nothing, even with zero duration; the end value waits for an Update.
    EXPECT_EQ(writes, 0);
    manager.Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_EQ(completions, 1);

    Float(9.0f, 0.0f).SetDelay(0.5f);
    // Half of the delay is still left, so the 7 written by the earlier tween stays until the
    // second step.
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 9.0f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenManagerTest, ATweenStartedFromACompletionMovesFromTheNextUpdate) {
    float second = 0.0f;
    Tween chained;
    // The handle is filled inside the callback, so it has to be declared outside and captured by
    // reference.
    Float(1.0f, 0.5f).OnComplete([&] {
        chained = manager.To([&] { return second; }, [&](float v) { second = v; }, 1.0f, 1.0f)
                      .SetEase(EaseKind::Linear);
    });
    manager.Update(0.5f, 0.5f);
    ASSERT_TRUE(chained.IsActive());
    // The new tween exists but has had no turn, so none of the step that started it is applied to
    // it.
    EXPECT_FALSE(chained.IsPlaying());
    EXPECT_FLOAT_EQ(second, 0.0f);
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenManagerTest, ASetterMayKillItsOwnTween) {
    // Declared before the assignment because the setter needs the handle, which To returns only
    // after the setter was passed in.
    Tween tween;
    tween = manager
                .To([&] { return value; },
                    [&](float v) {
                        tween.Kill();
                        // Still running inside the killed tween's setter: its captures must live.
                        value = v;
                        ++writes;
                    },
                    10.0f, 1.0f)
                .OnComplete([&] { ++completions; });
    manager.Update(0.25f, 0.25f);
    // A second step shows that the killed tween is not written again; a plain kill also skips the
    // completion.
    manager.Update(0.25f, 0.25f);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, ASetterMayCompleteItsOwnTween) {
    Tween tween;
    tween = manager
                .To([&] { return value; },
                    [&](float v) {
                        value = v;
                        ++writes;
                        // The setter first gets 2.5, then this call runs it again with 10, which
                        // makes two writes. The inner run reaches the same line, where the kill
                        // must do nothing, or the recursion would not end and completion would run
                        // twice.
                        tween.Kill(true);  // writes the end value through this very setter
                    },
                    10.0f, 1.0f)
                .OnComplete([&] { ++completions; });
    manager.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(completions, 1);
}

// Starting many tweens from inside a setter and a getter grows the storage while user code
// runs; under AddressSanitizer this catches any reference kept across the call.
TEST_F(TweenManagerTest, UserCodeMayStartManyTweens) {
    // Room for three batches of 100. The vector is never resized, so the element pointers held by
    // the spawned tweens stay valid.
    std::vector<float> targets(300, 0.0f);
    int next = 0;
    auto spawn = [&](int count) {
        for (int i = 0; i < count; ++i, ++next) {
            float* target = &targets[next];
            manager.To([target] { return *target; }, [target](float v) { *target = v; }, 1.0f, 1.0f);
        }
    };
    bool spawned = false;
    manager
        .To(
            [&] {
                // The start value must be read only once: another call would spawn an extra batch
                // and run past the end of targets.
                spawn(100);
                return value;
            },
            [&](float v) {
                // The flag limits this to the first write, since the setter runs again on the
                // second step.
                if (!spawned) spawn(100);
                spawned = true;
                value = v;
            },
            1.0f, 1.0f)
        .SetEase(EaseKind::Linear)
        .OnComplete([&] { spawn(100); });
    manager.Update(0.5f, 0.5f);
    // The outer tween plus 100 from the getter and 100 from the setter.
    EXPECT_EQ(manager.ActiveCount(), 201);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FLOAT_EQ(targets[0], 0.0f);  // started this update: not moved yet
    manager.Update(0.5f, 0.5f);
    // The outer tween is finished and gone, while its completion added the third batch: 200 + 100.
    EXPECT_EQ(manager.ActiveCount(), 300);
    EXPECT_FLOAT_EQ(value, 1.0f);
    manager.Update(1.0f, 1.0f);
    manager.Update(1.0f, 1.0f);
    EXPECT_EQ(manager.ActiveCount(), 0);
    for (float t : targets) EXPECT_FLOAT_EQ(t, 1.0f);
}

// Killing tweens here and there must leave every survivor bound to its own value, and
// completions within one update must come in creation order.
TEST_F(TweenManagerTest, SurvivorsKeepTheirValuesAndOrderAcrossKills) {
    constexpr int COUNT = 50;
    std::vector<float> values(COUNT, 0.0f);
    std::vector<Tween> tweens;
    std::vector<int> order;
    for (int i = 0; i < COUNT; ++i) {
        tweens.push_back(manager
                             .To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; },
                                 static_cast<float>(i), 1.0f)
                             .SetEase(EaseKind::Linear)
                             .OnComplete([&order, i] { order.push_back(i); }));
    }
    // The indices fall into three groups. Multiples of 3 die here before moving, those with
    // remainder 1 die after half a second, and the rest run to the end. Index 3 stays at 0, index
    // 4 stops at 2 and index 5 reaches 5.
    for (int i = 0; i < COUNT; i += 3) tweens[i].Kill();
    manager.Update(0.5f, 0.5f);
    for (int i = 1; i < COUNT; i += 3) tweens[i].Kill();
    // Reuse freed slots so indices and slots no longer line up.
    float extra = 0.0f;
    // Half a second long, so this late tween finishes in the same update as the survivors.
    manager.To([&] { return extra; }, [&](float v) { extra = v; }, 2.0f, 0.5f).SetEase(EaseKind::Linear);
    manager.Update(0.5f, 0.5f);

    std::vector<int> expectedOrder;
    for (int i = 0; i < COUNT; ++i) {
        if (i % 3 == 0) {
            EXPECT_FLOAT_EQ(values[i], 0.0f) << i;
        } else if (i % 3 == 1) {
            EXPECT_FLOAT_EQ(values[i], i * 0.5f) << i;
        } else {
            EXPECT_FLOAT_EQ(values[i], static_cast<float>(i)) << i;
            expectedOrder.push_back(i);
        }
    }
    // Holds 2, 5, 8 and so on: killed tweens leave no entry and the gaps do not disturb the
    // creation order.
    EXPECT_EQ(order, expectedOrder);
    EXPECT_FLOAT_EQ(extra, 2.0f);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, KillAllRunsNoCompletions) {
    for (int i = 0; i < 5; ++i) Float(10.0f, 1.0f);
    manager.KillAll();
    EXPECT_EQ(manager.ActiveCount(), 0);
    // Long enough to finish all five one-second tweens, had they survived.
    manager.Update(2.0f, 2.0f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenManagerTest, KillAllFromACompletionStopsTheRest) {
    float other = 0.0f;
    Float(1.0f, 0.5f).OnComplete([&] {
        // This callback replaces the one set by Float, so it has to count by itself; the single
        // count below also shows that the two do not add up.
        ++completions;
        manager.KillAll();
    });
    // Created second, so its turn comes after the completion that kills everything.
    Tween later = manager.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    manager.Update(0.5f, 0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(later.IsActive());
    EXPECT_FLOAT_EQ(other, 0.0f);  // killed before its turn in this update
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, UpdatingFromInsideATweenIsRefused) {
    LogCapture cap;
    // The tween ends within the outer step, so the nested Update is called while the outer one is
    // still running.
    Float(1.0f, 1.0f).OnComplete([&] { manager.Update(1.0f, 1.0f); });
    manager.Update(1.0f, 1.0f);
    EXPECT_TRUE(cap.Contains("called from inside a tween"));
}

TEST_F(TweenManagerTest, AMissingGetterOrSetterIsReported) {
    LogCapture cap;
    Tween noSetter = manager.To<float>([] { return 0.0f; }, nullptr, 1.0f, 1.0f);
    Tween noGetter = manager.To<Rgba>(
        nullptr, [](const Rgba&) {}, Rgba{}, 1.0f);
    // A rejected call still returns a handle, but a dead one, and adds nothing to the manager.
    // Each of the two calls logs one error.
    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_FALSE(noGetter.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
    EXPECT_EQ(cap.Count(Log::Level::Error), 2);
}

TEST(TweenDefaultManagerTest, TheFreeHelperRunsOnTheDefaultManager) {
    float value = 0.0f;
    Tween handle =
        tween::To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f).SetEase(EaseKind::Linear);
    EXPECT_TRUE(handle.IsActive());
    // The default manager is shared by the whole process, and the free helper has to add its tween
    // to that same instance for this step to move it.
    TweenManager::Default().Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 2.0f);
    // The tween is only half done and refers to a local variable, so it must be removed before the
    // test returns.
    TweenManager::Default().KillAll();
    EXPECT_EQ(TweenManager::Default().ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
