// Each member of the tween family on the rule where it departs from the fade: what it moves,
// how it writes it, and its own start, activation and completion habits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Destroy.h"
#include "engine/core/Ref.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/WorldText.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/tween/TweenAudioPitch.h"
#include "game/tween/TweenAudioVolume.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenMPB.h"
#include "game/tween/TweenMaterial.h"
#include "game/tween/TweenOutlineWidth.h"
#include "game/tween/TweenPPVWeight.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenRotation.h"
#include "game/tween/TweenScale.h"
#include "game/tween/TweenSize.h"
#include "tests/game/tween/TweenFixture.h"

namespace {

using engine::Color;
using engine::EaseKind;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using namespace tween_test;

// Compares component by component within EPS, so a failure names the component that is off.
void ExpectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, EPS);
    EXPECT_NEAR(got.y, want.y, EPS);
    EXPECT_NEAR(got.z, want.z, EPS);
}
void ExpectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, EPS);
    EXPECT_NEAR(got.y, want.y, EPS);
}
void ExpectNear(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, EPS);
    EXPECT_NEAR(got.g, want.g, EPS);
    EXPECT_NEAR(got.b, want.b, EPS);
    EXPECT_NEAR(got.a, want.a, EPS);
}

// Works on any type with these four fields. Linear easing makes half the time half the way, where
// the OutCubic default would already be at 0.875. Fields set after the call override it.
template <class T>
void Linear(T& t, float seconds = 1.0f) {
    t.easeIn = t.easeOut = EaseKind::Linear;
    t.timeIn = t.timeOut = seconds;
}

using TweenMembersTest = TweenTest;

TEST_F(TweenMembersTest, NewMembersHoldTheirDefaults) {
    {
        // Built on the stack without a scene object, so these are the bare field defaults before
        // any start state has been applied.
        game::TweenColor c;
        ExpectNear(c.valueIn, Color(1, 1, 1, 1));
        ExpectNear(c.valueOut, Color(0.5f, 0.5f, 0.5f, 1));
        EXPECT_EQ(c.timeIn, 1.0f);
        EXPECT_EQ(c.timeOut, 1.0f);
        EXPECT_EQ(c.easeIn, EaseKind::OutCubic);
        EXPECT_EQ(c.startState, game::Tweenable::StartStateType::None);
        EXPECT_TRUE(c.ignoreTimeScale);
    }
    {
        game::TweenScale s;
        ExpectNear(s.valueIn, Vec3(1, 1, 0));  // not (1, 1, 1)
        ExpectNear(s.valueOut, Vec3(0, 0, 0));
        EXPECT_EQ(s.timeIn, 0.0f);
        EXPECT_EQ(s.timeOut, 0.0f);
        EXPECT_TRUE(s.x && s.y && s.z);
        EXPECT_FALSE(s.startState);
        EXPECT_EQ(s.easeOut, EaseKind::OutCubic);
    }
    {
        game::TweenPosition p;
        ExpectNear(p.valueIn, Vec3(0, 0, 0));
        EXPECT_EQ(p.timeIn, 0.0f);
        EXPECT_TRUE(p.x && p.y && p.z);
        EXPECT_FALSE(p.ignoreStartState);
        EXPECT_TRUE(p.ignoreTimeScale);
    }
    {
        game::TweenRotation r;
        EXPECT_TRUE(r.startState);
        EXPECT_TRUE(r.x && r.y && r.z);
        EXPECT_FALSE(r.externalTimeIn);
        EXPECT_FALSE(r.externalTimeOut);
    }
    {
        game::TweenSize s;
        ExpectNear(s.valueIn, Vec2(100, 100));
        ExpectNear(s.valueOut, Vec2(50, 50));
        EXPECT_TRUE(s.x && s.y);
    }
    // Holds the expected defaults beside the ones read from the component, so that four types with
    // the same float fields can share one loop.
    struct FloatDefaults {
        const char* name;
        float valueIn, valueOut, timeIn, timeOut;
        float gotIn, gotOut, gotTimeIn, gotTimeOut;
    };
    game::TweenAudioPitch pitch;
    game::TweenAudioVolume volume;
    game::TweenPPVWeight weight;
    game::TweenOutlineWidth width;
    // The fields are copied as the table is built, so the components must not be changed before
    // this point.
    const FloatDefaults floats[] = {
        {"pitch", 2, 1, 0, 0, pitch.valueIn, pitch.valueOut, pitch.timeIn, pitch.timeOut},
        {"volume", 2, 1, 0, 0, volume.valueIn, volume.valueOut, volume.timeIn, volume.timeOut},
        {"weight", 1, 0, 1, 1, weight.valueIn, weight.valueOut, weight.timeIn, weight.timeOut},
        {"outline", 1, 0, 0, 0, width.valueIn, width.valueOut, width.timeIn, width.timeOut},
    };
    for (const FloatDefaults& f : floats) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.gotIn, f.valueIn);
        EXPECT_EQ(f.gotOut, f.valueOut);
        EXPECT_EQ(f.gotTimeIn, f.timeIn);
        EXPECT_EQ(f.gotTimeOut, f.timeOut);
    }
    EXPECT_TRUE(width.enableWhenIn);
    EXPECT_TRUE(width.disableWhenOut);
    EXPECT_TRUE(volume.ignoreTimeScale && pitch.ignoreTimeScale && weight.ignoreTimeScale);
    game::TweenMPB mpb;
    EXPECT_EQ(mpb.valueType, game::TweenMPB::ValueType::Float);
    EXPECT_EQ(mpb.timeIn, 0.0f);
    game::TweenMaterial material;
    EXPECT_TRUE(material.startState);
    EXPECT_EQ(material.valueIn, nullptr);
    EXPECT_EQ(material.valueOut, nullptr);
}

// ---- TweenColor

TEST_F(TweenMembersTest, ColorTintsTheFirstTargetInItsOrder) {
    // The values double as indices into the colours array below, so they must stay 0 to 3 and
    // match its size.
    enum Target { UiText, World, Img, Highlight };
    struct Case {
        const char* name;
        // Listed in the order the components are added. In the pairs the expected winner comes
        // second, so a search that simply took the first component added would fail.
        Target present[2];
        // An unused slot of present is zero, which reads as UiText, so the loop must stop at
        // count.
        int count;
        Target tinted;
    } cases[] = {
        {"UI text before world text", {World, UiText}, 2, UiText},
        {"world text before image", {Img, World}, 2, World},
        {"image before the highlight", {Highlight, Img}, 2, Img},
        {"highlight outline alone", {Highlight}, 1, Highlight},
    };
    const Color start{0.1f, 0.1f, 0.1f, 0.1f};
    const Color tint{0.2f, 0.4f, 0.6f, 0.8f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make();
        // Entries stay null for targets the case does not add, and both loops below skip them.
        Color* colours[4] = {};
        for (int i = 0; i < c.count; ++i) {
            switch (c.present[i]) {
                case UiText:
                    colours[UiText] = &o->AddComponent<engine::Text>()->color;
                    break;
                case World:
                    colours[World] = &o->AddComponent<engine::WorldText>()->color;
                    break;
                case Img:
                    colours[Img] = &o->AddComponent<engine::Image>()->color;
                    break;
                case Highlight:
                    colours[Highlight] = &o->AddComponent<engine::HighlightEffect>()->outlineColor;
                    break;
            }
        }
        // Gives the targets a colour that differs from the tint in all channels, so an untouched
        // target can be told from a tinted one.
        for (Color* colour : colours)
            if (colour) *colour = start;
        auto* t = o->AddComponent<game::TweenColor>();
        t->SetValue(tint);
        // Exactly one target takes the tint, and the others present must still have the start
        // colour.
        for (int i = 0; i < 4; ++i)
            if (colours[i]) ExpectNear(*colours[i], i == c.tinted ? tint : start);
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenMembersTest, ColorRewriteRestartsFromTheCurrentColour) {
    SceneObject* o = Make();
    auto* text = o->AddComponent<engine::Text>();
    auto* t = o->AddComponent<game::TweenColor>();
    Linear(*t);
    t->In();
    // In writes the starting value at once, before a frame has run. With the state out, that is
    // valueOut.
    ExpectNear(text->color, Color(0.5f, 0.5f, 0.5f, 1));
    Run(0.5f);
    ExpectNear(text->color, Color(0.75f, 0.75f, 0.75f, 1));
    // The state is already in, yet the tween begins again from 0.75 with a full second to go. Half
    // a second later it is halfway from 0.75 to 1, at 0.875. An ignored write would have reached 1
    // by then.
    t->SetState(true);
    Run(0.5f);
    ExpectNear(text->color, Color(0.875f, 0.875f, 0.875f, 1));
}

TEST_F(TweenMembersTest, ColorEditorButtonsLeaveTheStateAlone) {
    SceneObject* o = Make();
    auto* image = o->AddComponent<engine::Image>();
    auto* t = o->AddComponent<game::TweenColor>();
    // Writes the value without going through the state, which is still false from construction.
    t->SetValueOut();
    ExpectNear(image->color, t->valueOut);
    EXPECT_FALSE(t->State());
    t->ForceSetState(true);
    // Value and state now disagree on purpose: the image shows the out colour while the state
    // stays in.
    t->SetValueOut();
    EXPECT_TRUE(t->State());
    t->SetValueIn();
    ExpectNear(image->color, t->valueIn);
}

// ---- TweenScale

TEST_F(TweenMembersTest, ScaleTakesItsStartStateOnCreation) {
    SceneObject* o = Make();
    // The start state is applied when AddConfigured has set the fields and activates the object
    // again, so the values must be set inside the lambda. Set afterwards, they would come too
    // late.
    auto* s = AddConfigured<game::TweenScale>(o, [](game::TweenScale& t) {
        t.startState = true;
        t.valueIn = Vec3(2, 2, 2);
    });
    // Before any frame has run.
    EXPECT_TRUE(s->State());
    ExpectNear(o->transform.LocalScale(), Vec3(2, 2, 2));
}

TEST_F(TweenMembersTest, ScaleWritesTheSelectedAxes) {
    struct Case {
        const char* name;
        // An axis that is switched off keeps its current scale. With relative set, the value is
        // added to the original scale: 1.5 + 3 = 4.5 for y and 1.5 + 4 = 5.5 for z, while x stays
        // at 1.5.
        bool x, y, z, relative;
        Vec3 value, expected;
    } cases[] = {
        {"all axes", true, true, true, false, {2, 3, 4}, {2, 3, 4}},
        {"x only", true, false, false, false, {2, 3, 4}, {2, 1.5f, 1.5f}},
        {"relative y and z", false, true, true, true, {2, 3, 4}, {1.5f, 4.5f, 5.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make();
        // Must come before the component is added, because this scale is the origin that relative
        // values build on.
        o->transform.SetLocalScale(Vec3(1.5f));
        auto* s = AddConfigured<game::TweenScale>(o, [&](game::TweenScale& t) {
            t.x = c.x, t.y = c.y, t.z = c.z, t.relative = c.relative;
            // Creation applies valueOut here, and the default of zero would wipe out the 1.5. A
            // relative zero gives 1.5 + 0 and a plain value is 1.5 itself, so both leave the scale
            // alone.
            t.valueOut = t.relative ? Vec3(0) : Vec3(1.5f);  // the start state keeps the scale
        });
        s->SetValue(c.value);
        ExpectNear(o->transform.LocalScale(), c.expected);
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenMembersTest, ScaleActivatesOnlyTowardsIn) {
    SceneObject* o = Make();
    auto* s = AddConfigured<game::TweenScale>(o, [](game::TweenScale& t) { t.activeWhenIn = true; });
    o->SetActive(false);
    s->SetState(true);
    EXPECT_TRUE(o->ActiveSelf());
    o->SetActive(false);
    // This is a real change from in to out with activeWhenIn still set, so the object stays
    // inactive because of the direction and not because the request was a repeat.
    s->SetState(false);
    EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(TweenMembersTest, ScaleRebuildsItsRowAtOnce) {
    SceneObject* row = Make("Row");
    row->AddComponent<engine::RectTransform>()->sizeDelta = Vec2(400, 100);
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    // With control and expansion off, the children keep their own widths of 100 and the row's
    // spare room is not shared out among them.
    layout->childControlWidth = layout->childForceExpandWidth = false;
    // Makes the layout count width times scale. Without it the first child would still count as
    // 100 wide after scaling and its neighbour would not move.
    layout->childScaleWidth = true;
    SceneObject* first = Make("First", row);
    first->AddComponent<engine::RectTransform>()->sizeDelta = Vec2(100, 100);
    SceneObject* second = Make("Second", row);
    auto* secondRect = second->AddComponent<engine::RectTransform>();
    secondRect->sizeDelta = Vec2(100, 100);
    // The out value is applied on creation and defaults to zero, which would make the first
    // child's scaled width zero. One keeps it at 100.
    auto* s = AddConfigured<game::TweenScale>(first, [](game::TweenScale& t) { t.valueOut = Vec3(1, 1, 1); });
    const float before = secondRect->AnchoredPosition().x;
    // The first child now counts as 100 * 2 = 200 wide, which is 100 more than before.
    s->SetValue(Vec3(2, 1, 1));
    // The neighbour moved over by the first one's extra width, without a UI pass.
    EXPECT_NEAR(secondRect->AnchoredPosition().x - before, 100.0f, EPS);
}

// ---- TweenPosition

TEST_F(TweenMembersTest, PositionWithActiveWhenInSlidesOutOfAnInactiveObject) {
    SceneObject* o = Make();
    auto* p = AddConfigured<game::TweenPosition>(o, [](game::TweenPosition& t) {
        Linear(t);
        t.activeWhenIn = true;
        t.startState = true;
        t.valueIn = Vec3(0, 0, 0);
        t.valueOut = Vec3(10, 0, 0);
    });
    // The first frame applies the start state, so the object is in and at x = 0 before it is
    // hidden.
    Frames(1);
    Calls out;
    out.Watch(p->onOutComplete);
    o->SetActive(false);
    // The request activates the object before moving it, so the slide is a real tween and not the
    // jump that a hidden object gets: x is 5 halfway from 0 to 10.
    p->Out();
    EXPECT_TRUE(o->ActiveSelf());
    Run(0.5f);
    EXPECT_NEAR(o->transform.LocalPosition().x, 5.0f, EPS);
    Run(0.5f);
    EXPECT_EQ(out.count, 1);
}

TEST_F(TweenMembersTest, PositionOnARectangleIsTheAnchoredPositionAndIgnoresZ) {
    SceneObject* o = Make();
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(Vec2(3, 4));
    // Kept for comparison, since the z of 5 passed below must not reach the transform.
    const float z = o->transform.LocalPosition().z;
    auto* p = AddConfigured<game::TweenPosition>(o, [](game::TweenPosition& t) {
        t.relative = true;
        // Keeps the start state from moving the rectangle before the value is written.
        t.ignoreStartState = true;
    });
    p->SetValue(Vec3(10, 0, 5));
    // The anchored position is the origin here: 3 + 10 = 13 and 4 + 0 = 4.
    ExpectNear(rect->AnchoredPosition(), Vec2(13, 4));
    EXPECT_FLOAT_EQ(o->transform.LocalPosition().z, z);
    // The origin is the position before the write, with z filled in as 0 because an anchored
    // position has only two axes.
    ExpectNear(p->OriginPos(), Vec3(3, 4, 0));
}

TEST_F(TweenMembersTest, PositionWritesTheSelectedLocalAxes) {
    struct Case {
        const char* name;
        // Axes that are off keep their coordinate. The relative case adds to the original
        // position, 1 + 10 = 11 and 2 + 20 = 22, and leaves z at 3.
        bool x, y, z, relative;
        Vec3 expected;
    } cases[] = {
        {"all", true, true, true, false, {10, 20, 30}},
        {"z only", false, false, true, false, {1, 2, 30}},
        {"relative x and y", true, true, false, true, {11, 22, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make();
        o->transform.SetLocalPosition(Vec3(1, 2, 3));
        auto* p = AddConfigured<game::TweenPosition>(
            o, [&](game::TweenPosition& t) { t.x = c.x, t.y = c.y, t.z = c.z, t.relative = c.relative; });
        // Called before any frame has run. Unlike the scale, the position is not touched on
        // creation, so the origin is still (1, 2, 3).
        p->SetValue(Vec3(10, 20, 30));
        ExpectNear(o->transform.LocalPosition(), c.expected);
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenMembersTest, PositionStartStateUnlessTheDesignerSaidNot) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        SceneObject* o = Make();
        o->transform.SetLocalPosition(Vec3(7, 7, 7));
        auto* p = AddConfigured<game::TweenPosition>(o, [&](game::TweenPosition& t) {
            t.ignoreStartState = ignore;
            t.startState = true;
            t.valueIn = Vec3(1, 2, 3);
        });
        Frames(1);
        // With the start state ignored, the state stays at its initial out although startState
        // asks for in.
        EXPECT_EQ(p->State(), !ignore);
        ExpectNear(o->transform.LocalPosition(), ignore ? Vec3(7, 7, 7) : Vec3(1, 2, 3));
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenMembersTest, PositionJumpWhileHiddenStopsTheTweenInFlight) {
    SceneObject* o = Make();
    auto* p = AddConfigured<game::TweenPosition>(o, [](game::TweenPosition& t) {
        Linear(t);
        t.valueIn = Vec3(10, 0, 0);
    });
    Frames(1);
    Calls in;
    in.Watch(p->onInComplete);
    p->In();
    Run(0.5f);
    o->SetActive(false);
    // The tween is halfway, at x = 5. As the object is hidden and activeWhenIn is off, this jumps
    // straight to valueOut, which is zero by default.
    p->Out();
    ExpectNear(o->transform.LocalPosition(), Vec3(0, 0, 0));
    // Longer than the half second the in tween had left, so one that was still alive would have
    // moved the object and completed by now.
    Run(1.0f);
    // The in tween was stopped: it neither drags the object back nor declares it in.
    ExpectNear(o->transform.LocalPosition(), Vec3(0, 0, 0));
    EXPECT_FALSE(p->State());
    EXPECT_EQ(in.count, 0);
}

// ---- TweenSize

TEST_F(TweenMembersTest, SizeWritesTheSelectedAxesOfTheSizeDelta) {
    struct Case {
        const char* name;
        // An axis that is off keeps its size. In the relative case x becomes 40 + 10 = 50 and y
        // stays at 20, although the value holds a 5 for it.
        bool x, y, relative;
        Vec2 expected;
    } cases[] = {
        {"both", true, true, false, {10, 5}},
        {"x relative", true, false, true, {50, 20}},
        {"y only", false, true, false, {40, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make();
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->sizeDelta = Vec2(40, 20);
        auto* s = AddConfigured<game::TweenSize>(
            o, [&](game::TweenSize& t) { t.x = c.x, t.y = c.y, t.relative = c.relative; });
        s->SetValue(Vec2(10, 5));
        ExpectNear(rect->SizeDelta(), c.expected);
        // Read when first needed: by the relative write, or only now.
        ExpectNear(s->OriginValue(), c.relative ? Vec3(40, 20, 0) : Vec3(c.expected, 0));
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenMembersTest, SizeWithoutARectangleOnlyRecordsTheValue) {
    SceneObject* o = Make();
    auto* s = o->AddComponent<game::TweenSize>();
    // There is no rectangle to write to or to read an origin from, so the value is remembered and
    // the origin stays zero.
    s->SetValue(Vec2(3, 4));
    ExpectNear(s->CurValue(), Vec2(3, 4));
    ExpectNear(s->OriginValue(), Vec3(0, 0, 0));
}

// ---- TweenRotation

TEST_F(TweenMembersTest, RotationReplacesTheSelectedEulerAngles) {
    SceneObject* o = Make();
    o->transform.SetLocalEulerAngles(Vec3(0, 30, 0));
    auto* r = AddConfigured<game::TweenRotation>(o, [](game::TweenRotation& t) {
        t.relative = true;
        // Leaves y as the one axis that is written, so the 90 passed for x below must be dropped.
        t.x = t.z = false;
    });
    r->SetValue(Vec3(90, 45, 0));
    // Relative to the original angle: 30 + 45 = 75.
    ExpectNear(o->transform.LocalEulerAngles(), Vec3(0, 75, 0));
    ExpectNear(r->OriginRot(), Vec3(0, 30, 0));
}

TEST_F(TweenMembersTest, ExternalTimeReplacesTheDurationOfItsDirection) {
    struct Case {
        const char* name;
        bool external;
        // At 60 frames a second, the external half second takes 30 frames and the one-second
        // timeOut takes 60.
        int framesToFinish;
    } cases[] = {{"external time", true, 30}, {"timeOut", false, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make();
        // The delegate captures this by reference, so it must live as long as the component, which
        // is destroyed before the pass ends.
        float asked = 0.5f;
        auto* r = AddConfigured<game::TweenRotation>(o, [&](game::TweenRotation& t) { Linear(t); });
        if (c.external) r->externalTimeOut = game::ExternalTimeDelegate([&asked] { return asked; });
        Frames(1);  // starts in
        Calls out;
        out.Watch(r->onOutComplete);
        r->Out();
        asked = 5.0f;  // read when the tween is requested, not later
        // Stops one frame short of the expected end, so that the next frame pins down the exact
        // length. A tween that ended early would show here.
        Frames(c.framesToFinish - 1);
        EXPECT_EQ(out.count, 0);
        Frames(1);
        EXPECT_EQ(out.count, 1);
        engine::Destroy(o);
        Frames(1);
    }
}

// ---- TweenAudioPitch, TweenAudioVolume, TweenPPVWeight

TEST_F(TweenMembersTest, FloatMembersApplyRelativeMultiplierOrPlain) {
    enum Kind { Pitch, Volume, Weight };
    struct Case {
        const char* name;
        Kind kind;
        // Relative adds the origin and multiplier multiplies by it. With both set, relative wins:
        // 2 + 0.5 = 2.5, where multiplying would give 1. With neither, the value is written as it
        // is.
        bool relative, multiplier;
        float origin, value, expected;
    } cases[] = {
        {"volume times origin", Volume, false, true, 0.8f, 0.5f, 0.4f},
        {"pitch plus origin", Pitch, true, false, 1.0f, 0.5f, 1.5f},
        {"relative wins over multiplier", Pitch, true, true, 2.0f, 0.5f, 2.5f},
        {"weight plain", Weight, false, false, 0.9f, 0.3f, 0.3f},
        {"weight times origin", Weight, false, true, 0.5f, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make();
        // Points at the field being driven, so one check at the end serves all three component
        // types.
        float* target = nullptr;
        if (c.kind == Weight) {
            auto* v = o->AddComponent<engine::PostProcessVolume>();
            // Set before the tween writes, because the first write that needs the origin takes it
            // from here.
            v->weight = c.origin;
            target = &v->weight;
            auto* t = o->AddComponent<game::TweenPPVWeight>();
            t->relative = c.relative, t->multiplier = c.multiplier;
            t->SetValue(c.value);
            // A plain write makes no use of the origin, so it is checked only in the cases that
            // do.
            if (c.relative || c.multiplier) {
                EXPECT_FLOAT_EQ(t->OriginValue(), c.origin);
            }
        } else {
            auto* a = o->AddComponent<engine::AudioSource>();
            (c.kind == Pitch ? a->pitch : a->volume) = c.origin;
            target = c.kind == Pitch ? &a->pitch : &a->volume;
            if (c.kind == Pitch) {
                auto* t = o->AddComponent<game::TweenAudioPitch>();
                t->relative = c.relative, t->multiplier = c.multiplier;
                t->SetValue(c.value);
            } else {
                auto* t = o->AddComponent<game::TweenAudioVolume>();
                t->relative = c.relative, t->multiplier = c.multiplier;
                t->SetValue(c.value);
            }
        }
        EXPECT_NEAR(*target, c.expected, EPS);
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenMembersTest, VolumeOriginIsReadOnceAndExternalTimeAppliesToIt) {
    SceneObject* o = Make();
    auto* source = o->AddComponent<engine::AudioSource>();
    source->volume = 0.8f;
    auto* t = o->AddComponent<game::TweenAudioVolume>();
    t->multiplier = true;
    // Only the in direction is timed here, so easeOut can keep its default.
    t->easeIn = EaseKind::Linear;
    t->valueIn = 1.0f;
    t->valueOut = 0.0f;
    // timeIn is 0 by default, so the one-second tween below depends on this delegate.
    t->externalTimeIn = game::ExternalTimeDelegate([] { return 1.0f; });
    // Applying the out value gives 0.8 * 0 = 0, and this is the write that records the origin of
    // 0.8.
    Frames(1);  // starts out: volume 0
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    t->In();
    Run(0.5f);
    // Halfway the value is 0.5, so the volume is 0.8 * 0.5 = 0.4. Taking the origin again from the
    // current volume of 0 would keep the product at 0.
    EXPECT_NEAR(source->volume, 0.4f, EPS);  // the origin stays 0.8 though the volume moved
    Run(0.5f);
    EXPECT_NEAR(source->volume, 0.8f, EPS);
}

TEST_F(TweenMembersTest, FloatMembersActivateTheObjectInEitherDirection) {
    SceneObject* o = Make();
    o->AddComponent<engine::AudioSource>();
    auto* t = AddConfigured<game::TweenAudioPitch>(o, [](game::TweenAudioPitch& p) {
        p.activeWhenIn = true;
        // Starting in makes the Out below a real change of state, which this member needs in order
        // to act.
        p.startState = true;
    });
    Frames(1);
    o->SetActive(false);
    t->Out();
    EXPECT_TRUE(o->ActiveSelf());
}

// ---- TweenOutlineWidth

TEST_F(TweenMembersTest, OutlineStartsItsOutTweenBeforeTheInListenersRun) {
    SceneObject* o = Make();
    auto* outline = o->AddComponent<engine::OutlineEffect>();
    auto* t = o->AddComponent<game::TweenOutlineWidth>();
    Linear(*t);
    // Completion of the in tween requests the way out by itself, so the test calls only In.
    t->triggerOutWhenInComplete = true;
    Frames(1);
    // Both start at values the checks below reject, so a listener that was never called fails the
    // test as well.
    bool stateSeen = true;
    float widthSeen = -1;
    t->onInComplete.AddListener([&] {
        stateSeen = t->State();
        widthSeen = outline->width;
    });
    t->In();
    Run(1.0f);
    // The out request had been made by the time the listener ran, so the state already reads out.
    EXPECT_FALSE(stateSeen);
    // The out tween has been started but has not moved yet, so the width is still the full in
    // value.
    EXPECT_FLOAT_EQ(widthSeen, t->valueIn);
    // The automatic out tween needs its own second, counted from the end of the in tween.
    Run(1.0f);
    EXPECT_FLOAT_EQ(outline->width, t->valueOut);
}

TEST_F(TweenMembersTest, OutlineIsSwitchedOnForEveryRequestAndOffAfterOut) {
    SceneObject* o = Make();
    auto* outline = o->AddComponent<engine::OutlineEffect>();
    auto* t = o->AddComponent<game::TweenOutlineWidth>();
    Linear(*t);
    Frames(1);
    // Switched off by hand, so that the request itself has to switch it on. The defaults
    // enableWhenIn and disableWhenOut are both true.
    outline->SetEnabled(false);
    t->In();
    EXPECT_TRUE(outline->Enabled());
    Run(1.0f);
    // Completing the in tween must not switch the effect off. That belongs to the out direction.
    EXPECT_TRUE(outline->Enabled());
    outline->SetEnabled(false);
    t->Out();
    EXPECT_TRUE(outline->Enabled());  // on for the out tween too
    Run(1.0f);
    // It stays on while the width shrinks and goes off on completion. Switching it off at the
    // request would hide the whole out tween.
    EXPECT_FALSE(outline->Enabled());
}

TEST_F(TweenMembersTest, OutlineRunsOnGameTime) {
    SceneObject* o = Make();
    auto* outline = o->AddComponent<engine::OutlineEffect>();
    auto* t = o->AddComponent<game::TweenOutlineWidth>();
    Linear(*t);
    Frames(1);
    // Frames still run but game time stands still. A tween that ignored the time scale would
    // finish in the second below.
    engine::Time::SetTimeScale(0.0f);
    t->In();
    Run(1.0f);
    // No progress was made, so the width is still the out value applied by the start state.
    EXPECT_FLOAT_EQ(outline->width, t->valueOut);
    engine::Time::SetTimeScale(1.0f);
    // The tween was held and not dropped: once time moves again it needs its full second.
    Run(1.0f);
    EXPECT_FLOAT_EQ(outline->width, t->valueIn);
}

// ---- TweenMPB

TEST_F(TweenMembersTest, PropertyBlockWritesByValueTypeAndKeepsOtherOverrides) {
    struct Case {
        game::TweenMPB::ValueType type;
        // False means the value is stored as a colour. Vector shares that storage, so both of
        // these cases expect HasColor and not HasFloat.
        bool floatWritten;
    } cases[] = {{game::TweenMPB::ValueType::Float, true},
                 {game::TweenMPB::ValueType::Color, false},
                 {game::TweenMPB::ValueType::Vector, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SceneObject* o = Make();
        auto* renderer = o->AddComponent<engine::MeshRenderer>();
        engine::MaterialPropertyBlock existing;
        // Stands for an override set by other code. A tween that replaced the block instead of
        // adding to it would lose this entry.
        existing.SetFloat("_Offset", 0.25f);
        renderer->SetPropertyBlock(existing);
        auto* t = AddConfigured<game::TweenMPB>(o, [&](game::TweenMPB& m) {
            m.valueType = c.type;
            m.valueName = "_Glow";
        });
        // The value always has four components. The Float type uses the first alone, so 0.1 is
        // written and the rest is ignored.
        t->SetValue(Vec4(0.1f, 0.2f, 0.3f, 0.4f));
        const engine::MaterialPropertyBlock& block = renderer->PropertyBlock();
        EXPECT_FLOAT_EQ(block.GetFloat("_Offset"), 0.25f);
        EXPECT_EQ(block.HasFloat("_Glow"), c.floatWritten);
        EXPECT_EQ(block.HasColor("_Glow"), !c.floatWritten);
        if (c.floatWritten) {
            EXPECT_FLOAT_EQ(block.GetFloat("_Glow"), 0.1f);
        } else {
            ExpectNear(block.GetColor("_Glow"), Color(0.1f, 0.2f, 0.3f, 0.4f));
        }
        engine::Destroy(o);
        Frames(1);
    }
}

// The tween's timing and completion do not depend on having a target: with no renderer there is
// nothing to write, yet the listeners are still called after the full second.
TEST_F(TweenMembersTest, PropertyBlockWithoutRendererStillTweens) {
    SceneObject* o = Make();
    auto* t = o->AddComponent<game::TweenMPB>();
    Linear(*t);
    t->valueIn = Vec4(1, 2, 3, 4);
    Calls in;
    in.Watch(t->onInComplete);
    t->In();
    Run(1.0f);
    EXPECT_EQ(in.count, 1);
}

// ---- TweenMaterial

TEST_F(TweenMembersTest, MaterialSwapsAtOnceOnAChangeOfState) {
    // The test owns the materials while the renderer and the tween keep plain pointers to them, so
    // these must outlive any use by the renderer.
    auto on = std::make_unique<engine::Material>();
    auto off = std::make_unique<engine::Material>();
    auto other = std::make_unique<engine::Material>();
    SceneObject* o = Make();
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    auto* t = o->AddComponent<game::TweenMaterial>();
    t->valueIn = on.get();
    t->valueOut = off.get();
    Frames(1);  // starts in by default
    EXPECT_TRUE(t->State());
    EXPECT_EQ(renderer->SharedMaterial(), on.get());

    // A third material serves as a marker: if a call below wrote anything, the marker would be
    // replaced by one of the tween's own.
    renderer->SetSharedMaterial(other.get());
    t->SetState(true);  // no change of state: nothing happens
    t->In();
    EXPECT_EQ(renderer->SharedMaterial(), other.get());
    // Unlike In, this writes although the state is already in, and so replaces the marker.
    t->ForceIn();  // out, then in
    EXPECT_EQ(renderer->SharedMaterial(), on.get());
    // Turns the current state round, here from in to out, and swaps the material in the same call.
    t->Switch();
    EXPECT_FALSE(t->State());
    EXPECT_EQ(renderer->SharedMaterial(), off.get());
    // Already out, so this changes nothing. ForceOut then goes through the swap again and must end
    // on the out material.
    t->Out();
    t->ForceOut();
    EXPECT_EQ(renderer->SharedMaterial(), off.get());
    t->ForceSetState(true);
    EXPECT_EQ(renderer->SharedMaterial(), on.get());
    // The materials are freed when this test body ends, but the scene lives on in the fixture, so
    // the renderer must let go of its pointer first.
    renderer->SetSharedMaterial(nullptr);
}

// ---- The duration delegate

TEST_F(TweenMembersTest, ExternalTimeDelegateBindings) {
    // An unset delegate tests false and may still be called, in which case it returns 0.
    game::ExternalTimeDelegate none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none(), 0.0f);
    game::ExternalTimeDelegate code([] { return 2.5f; });
    EXPECT_TRUE(code);
    EXPECT_EQ(code(), 2.5f);

    SceneObject* o = Make();
    auto* volume = o->AddComponent<engine::PostProcessVolume>();
    volume->weight = 0.75f;
    // Looks up the reflected type, since the delegate is bound to a field found by its name and
    // not to code.
    const engine::TypeInfo* type = engine::TypeRegistry::Of(*volume);
    // The type is dereferenced below, so the test has to stop here if the component is not
    // registered.
    ASSERT_NE(type, nullptr);
    game::ExternalTimeDelegate field;
    // The delegate reads the field from the component when called, so it depends on the component
    // still being there.
    field.BindField(volume, type, type->FindField("weight"));
    ASSERT_TRUE(field);
    EXPECT_FLOAT_EQ(field(), 0.75f);
    // A bound component that is gone leaves the delegate unset.
    engine::Destroy(volume);
    // Destruction takes effect at the end of a frame, so the binding is checked only after one has
    // run.
    Frames(1);
    EXPECT_FALSE(field);
    // Calling it is still allowed and gives 0, the same answer as a delegate that was never bound.
    EXPECT_EQ(field(), 0.0f);
}

}  // namespace
