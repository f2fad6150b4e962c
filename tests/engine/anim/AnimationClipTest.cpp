/*
 * Checks how a clip maps play time, works out its length, poses a transform and travels to and
 * from JSON. The content tests go through ReadFields, which hands each value to the reflected
 * field, with NoRefsContext supplying null for references. Curves are the common thread: a track
 * holds one for each axis of position, rotation and scale, and an axis without keys must leave the
 * transform alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/CurveCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {
namespace {

using nlohmann::json;

// Reads fields the way content does, without files: nothing to resolve.
struct NoRefsContext : ReadContext {
    // None of the JSON here refers to objects, assets or templates, so null answers are enough.
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// Stops at an unknown key with false and logs nothing, so a mistyped key in a test shows up as a
// failed read with no message.
bool ReadFields(Object& object, const json& fields, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Of(object);
    if (!info) return false;
    bool ok = true;
    for (const auto& [key, value] : fields.items()) {
        PathScope scope(ctx, key);
        const FieldInfo* field = info->FindField(key);
        if (!field) return false;
        ok &= field->read(info->Self(&object), value, ctx);
    }
    return ok;
}

// With a length of 2, Once clamps: 3 gives 2 and -1 gives 0. Loop takes the remainder: 4.75 - 4 =
// 0.75. PingPong repeats after 4 and runs back in the second half: 2.5 gives 4 - 2.5 = 1.5, while
// 4.5 gives 0.5.
TEST(AnimationClipTest, WrapModesMapPlayTimeIntoTheClip) {
    const struct {
        AnimationClip::WrapMode mode;
        float time;
        float expected;
    } cases[] = {
        {AnimationClip::WrapMode::Once, 0.25f, 0.25f},   {AnimationClip::WrapMode::Once, 3.0f, 2.0f},
        {AnimationClip::WrapMode::Once, -1.0f, 0.0f},    {AnimationClip::WrapMode::Loop, 2.5f, 0.5f},
        {AnimationClip::WrapMode::Loop, 4.75f, 0.75f},   {AnimationClip::WrapMode::PingPong, 2.5f, 1.5f},
        {AnimationClip::WrapMode::PingPong, 4.5f, 0.5f}, {AnimationClip::WrapMode::PingPong, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        AnimationClip clip;
        // The length is set by hand, as the clip has no tracks to take it from.
        clip.length = 2.0f;
        clip.wrapMode = c.mode;
        EXPECT_NEAR(clip.WrapTime(c.time), c.expected, 1e-5f) << static_cast<int>(c.mode) << " at " << c.time;
    }
}

TEST(AnimationClipTest, LengthComesFromTheLastKeyWhenNotSet) {
    AnimationClip clip;
    // With no tracks the length is 0, a case that wrapping has to handle without dividing by it.
    EXPECT_FLOAT_EQ(clip.Length(), 0.0f);
    EXPECT_FLOAT_EQ(clip.WrapTime(3.0f), 0.0f);  // an empty clip stays at its start
    AnimationClip::Track a;
    a.position.y = Curve::Linear(0.0f, 0.0f, 0.75f, 1.0f);
    AnimationClip::Track b;
    b.scale.z = Curve::Linear(0.0f, 1.0f, 1.5f, 2.0f);
    clip.tracks = {a, b};
    // The longest track decides: last keys at 0.75 and 1.5 give 1.5.
    EXPECT_FLOAT_EQ(clip.Length(), 1.5f);
    // A length that is set wins over the keys, even when it is shorter than they are.
    clip.length = 0.5f;
    EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
    // Only Once can finish. Comparing with the clip's own mode keeps the check right whatever the
    // default mode is.
    EXPECT_TRUE(clip.IsFinished(0.5f) == (clip.wrapMode == AnimationClip::WrapMode::Once));
}

TEST(AnimationClipTest, UnkeyedAxesKeepTheTransformsValues) {
    Runtime rt;
    SceneObject* o = SceneObject::Create("Arm");
    o->transform.SetLocalPosition({3, 4, 5});
    o->transform.SetLocalScale({2, 2, 2});
    o->transform.SetLocalEulerAngles({0, 30, 0});

    AnimationClip::Track track;
    track.position.y = Curve::Linear(0.0f, 0.0f, 1.0f, 10.0f);
    track.rotation.x = Curve::Linear(0.0f, 0.0f, 1.0f, 40.0f);
    // Halfway through, position y is 5 of 10 and replaces the 4 set above, and rotation x is 20 of
    // 40. The other axes have no keys and keep 3, 5 and 30 degrees.
    AnimationClip::Apply(track, 0.5f, o->transform);

    const Vec3 p = o->transform.LocalPosition();
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    const Vec3 e = o->transform.LocalEulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    EXPECT_EQ(o->transform.LocalScale(), Vec3(2, 2, 2));  // no scale curves: untouched

    // Half weight lands halfway between the present pose and the clip's.
    AnimationClip::Track lift;
    lift.position.y = Curve::Constant(0.0f);
    // The blend starts from the pose the first Apply left: y is 5, the curve says 0, and half
    // weight gives 2.5. The order of the two calls matters.
    AnimationClip::Apply(lift, 0.0f, o->transform, 0.5f);
    EXPECT_NEAR(o->transform.LocalPosition().y, 2.5f, 1e-4f);
}

TEST(AnimationClipTest, ReadsFromContentWithCurves) {
    AnimationClip clip;
    NoRefsContext ctx;
    // Curves come in two forms: a plain list of keys, or an object with "keys" and wrap modes.
    // Keys may have two or four numbers.
    const json fields = json::parse(R"({
        "name": "dig", "length": 2, "wrapMode": "PingPong",
        "tracks": [
            {"path": "Arm/Bucket", "rotation": {"x": [[0, 0], [1, -40]]}},
            {"path": "", "position": {"y": {"keys": [[0, 0, 0, 0], [2, 1, 0, 0]], "postWrap": "Loop"}},
             "scale": {"x": [[0, 1]], "y": [[0, 1]], "z": [[0, 1]]}}
        ]})");
    ASSERT_TRUE(ReadFields(clip, fields, ctx));
    EXPECT_EQ(ctx.ErrorCount(), 0);
    EXPECT_EQ(clip.name, "dig");
    EXPECT_EQ(clip.wrapMode, AnimationClip::WrapMode::PingPong);
    ASSERT_EQ(clip.tracks.size(), 2u);
    EXPECT_EQ(clip.tracks[0].path, "Arm/Bucket");
    // The line runs from 0 to -40 over one second, so half a second gives -20.
    EXPECT_NEAR(clip.tracks[0].rotation.x.Evaluate(0.5f), -20.0f, 1e-4f);
    // The first track has no position in the JSON, which must read as empty rather than as keys of
    // zero.
    EXPECT_TRUE(clip.tracks[0].position.Empty());
    EXPECT_EQ(clip.tracks[1].position.y.PostWrap(), Curve::WrapMode::Loop);
    EXPECT_NEAR(clip.tracks[1].position.y.Evaluate(1.0f), 0.5f, 1e-5f);
    // A constant scale of 1 still counts as keyed, so the track is not empty even though it holds
    // the usual scale.
    EXPECT_FALSE(clip.tracks[1].scale.Empty());

    // A curve written back reads the same.
    const TypeInfo* info = TypeRegistry::Of(clip);
    ASSERT_NE(info, nullptr);
    // Goes through JSON and back instead of comparing text, so the written form may differ from
    // the one above as long as the curves are equal.
    const json written = info->FindField("tracks")->write(info->Self(&clip), WriteContext());
    AnimationClip copy;
    // Just the tracks are passed on; the copy's name, length and wrap mode keep their defaults.
    ASSERT_TRUE(ReadFields(copy, json{{"tracks", written}}, ctx));
    EXPECT_EQ(copy.tracks[1].position.y, clip.tracks[1].position.y);
    EXPECT_EQ(copy.tracks[0].rotation.x, clip.tracks[0].rotation.x);
}

TEST(AnimationClipTest, BadCurvesAreReportedWithTheirPlace) {
    // Each message starts with the path of the field, followed by the place inside the curve:
    // [1][0] is the first number of the second key.
    const struct {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"({"tracks": [{"position": {"x": [[0, 0], ["one", 1]]}}]})",
         "/tracks/0/position/x: curve: [1][0]: expected a number"},
        {R"({"tracks": [{}, {"scale": {"y": {"keys": [[0, 1]], "postWrap": "Bounce"}}}]})",
         "/tracks/1/scale/y: curve: postWrap: expected"},
        {R"({"tracks": [{"rotation": {"z": 3}}]})", "/tracks/0/rotation/z: curve: expected a curve"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so a message from an earlier one cannot satisfy the
        // check.
        LogCapture cap;
        AnimationClip clip;
        NoRefsContext ctx;
        EXPECT_FALSE(ReadFields(clip, json::parse(c.fields), ctx)) << c.fields;
        // One fault must count once: the track and the list around the curve may not report it
        // again.
        EXPECT_EQ(ctx.ErrorCount(), 1) << c.fields;
        EXPECT_TRUE(cap.Contains(c.message)) << c.fields << "\n"
                                             << (cap.Errors().empty() ? "" : cap.Errors()[0]);
    }
}

TEST(AnimationClipTest, CurveCodecCopiesForClones) {
    Curve from = Curve::EaseInOut(0.0f, 1.0f, 2.0f, 3.0f);
    // Changed after construction so that the copy has a wrap mode to carry over besides the keys.
    from.SetPostWrap(Curve::WrapMode::PingPong);
    Curve to;
    Codec<Curve>::Copy(from, to, CloneContext());
    EXPECT_EQ(to, from);
}

}  // namespace
}  // namespace engine
