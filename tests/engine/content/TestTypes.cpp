/*
 * Registers the data assets, records and components that the content tests' JSON refers to, and
 * holds the helpers those tests share. The strings given at registration are the names JSON uses
 * for types and fields, so renaming one breaks the fixtures that mention it. For comparing whole
 * objects, WriteAll turns an object into JSON through its registered fields, with
 * TreeWriter::PathOf giving objects as paths, and JsonNear reports the first difference.
 * ContentFixture points the global asset state at one fixture folder for each test and puts it
 * back afterwards.
 */
#include "TestTypes.h"

#include <cmath>

#include "engine/content/ProjectLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "support/TestRegistration.h"

using namespace engine;

namespace content_test {

RUBBLE_TYPE(Power, "Test.Power", DataAsset) {
    type.Field("strength", &Power::strength);
    type.Field("backup", &Power::backup);
}
RUBBLE_TYPE(Other, "Test.Other", DataAsset) {}
RUBBLE_TYPE(Gadget, "Gadget", Component) {
    type.Field("level", &Gadget::level);
    type.Method("Add", &Gadget::Add);
    type.Method("Toggle", &Gadget::Toggle);
}
// Only boost is listed here; level and the methods are registered on the base, Gadget.
RUBBLE_TYPE(TurboGadget, "TurboGadget", Gadget) {
    type.Field("boost", &TurboGadget::boost);
}
RUBBLE_RECORD(Inner, "Test.Inner") {
    type.Field("depth", &Inner::depth);
}
RUBBLE_RECORD(Nested, "Test.Nested") {
    type.Field("inner", &Nested::inner);
}
RUBBLE_RECORD(LevelInfo, "Test.LevelInfo") {
    type.Field("layer", &LevelInfo::layer);
    type.Field("capacity", &LevelInfo::capacity);
}
RUBBLE_TYPE(Basket, "Basket", Component) {
    type.Field("capacity", &Basket::capacity);
    type.Field("levelInfos", &Basket::levelInfos);
    type.Field("nested", &Basket::nested);
}
RUBBLE_RECORD(PartRef, "Test.PartRef") {
    type.Field("label", &PartRef::label);
    type.Field("at", &PartRef::at);
}
RUBBLE_TYPE(Probe, "Probe", Component) {
    type.Field("inside", &Probe::inside);
    type.Field("outside", &Probe::outside);
    type.Field("gadget", &Probe::gadget);
    type.Field("parts", &Probe::parts);
    type.Field("onUse", &Probe::onUse);
    type.Field("power", &Probe::power);
    type.Field("scene", &Probe::scene);
}
RUBBLE_RECORD(Detail, "Test.Detail") {
    type.Field("label", &Detail::label);
    type.Field("count", &Detail::count);
    type.Field("at", &Detail::at);
    type.Field("inner", &Detail::inner);
}
RUBBLE_TYPE(Everything, "Everything", Component) {
    RUBBLE_ENUM(Mood, "Test.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    type.Field("flag", &Everything::flag);
    type.Field("count", &Everything::count);
    type.Field("big", &Everything::big);
    type.Field("ratio", &Everything::ratio);
    type.Field("label", &Everything::label);
    type.Field("v2", &Everything::v2);
    type.Field("v3", &Everything::v3);
    type.Field("v4", &Everything::v4);
    type.Field("turn", &Everything::turn);
    type.Field("tint", &Everything::tint);
    type.Field("mood", &Everything::mood);
    type.Field("mask", &Everything::mask);
    type.Field("target", &Everything::target);
    type.Field("gadget", &Everything::gadget);
    type.Field("power", &Everything::power);
    type.Field("powerRef", &Everything::powerRef);
    type.Field("spawn", &Everything::spawn);
    type.Field("detail", &Everything::detail);
    type.Field("details", &Everything::details);
    type.Field("ids", &Everything::ids);
    type.Field("onUse", &Everything::onUse);
}
RUBBLE_TYPE(PoseProbe, "PoseProbe", Component) {}

// Names each type registered above; Mood is absent because it is registered inside the body of
// Everything.
RUBBLE_TEST_TYPES(Power, Other, Gadget, TurboGadget, Inner, Nested, LevelInfo, Basket, PartRef, Probe, Detail,
                  Everything, PoseProbe);

// Keeps the pose as it stood during creation, so a test can tell whether the transform and parent
// were already set by then. Without a parent, parentPositionAtCreate is left as it was.
void PoseProbe::OnCreate() {
    positionAtCreate = GetTransform().Position();
    rotationAtCreate = GetTransform().Rotation();
    if (Transform* p = GetTransform().Parent()) parentPositionAtCreate = p->Position();
}

// Climbs from the object to root, putting each name in front: Hand under Arm under root gives
// "Hand", then "Arm/Hand". Root's own name is left out.
std::string TreeWriter::PathOf(const SceneObject* o) const {
    if (o == root) return ".";
    std::string path;
    for (const Transform* t = o ? &o->transform : nullptr; t; t = t->Parent()) {
        if (&t->Owner() == root) return path;
        path = path.empty() ? t->Owner().name : t->Owner().name + "/" + path;
    }
    // The climb passed the topmost parent without meeting root, so the partial path is dropped.
    return "";
}

Json WriteAll(Object& o, const WriteContext& ctx) {
    const TypeInfo* type = TypeRegistry::Of(o);
    Json out = Json::object();
    // Field writers take an untyped pointer, so the type itself supplies the address they work on.
    void* self = type->Self(&o);
    type->ForEachField([&](const TypeInfo&, const FieldInfo& f) { out[f.name] = f.write(self, ctx); });
    return out;
}

namespace {
// Walks both values together and stops at the first difference, leaving its JSON path and cause in
// why. The tolerance is inclusive and applies at every depth.
bool Near(const Json& a, const Json& b, double tol, const std::string& where, std::string& why) {
    // Numbers come before the type check because 1 and 1.0 are different JSON types yet should
    // match.
    if (a.is_number() && b.is_number()) {
        if (std::abs(a.get<double>() - b.get<double>()) <= tol) return true;
        why = where + ": " + a.dump() + " vs " + b.dump();
        return false;
    }
    if (a.type() != b.type()) {
        why = where + ": " + a.dump() + " vs " + b.dump();
        return false;
    }
    if (a.is_array()) {
        // Equal sizes keep b[i] in range below.
        if (a.size() != b.size()) {
            why = where + ": " + a.dump() + " vs " + b.dump();
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i], tol, where + "/" + std::to_string(i), why)) return false;
        return true;
    }
    if (a.is_object()) {
        // Keys are checked both ways, so a missing field and an extra one each fail.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key())) {
                why = where + "/" + it.key() + ": missing";
                return false;
            }
        for (auto it = a.begin(); it != a.end(); ++it) {
            // Must precede b[it.key()], as a const object cannot be indexed by an absent key.
            if (!b.contains(it.key())) {
                why = where + "/" + it.key() + ": not expected";
                return false;
            }
            if (!Near(it.value(), b[it.key()], tol, where + "/" + it.key(), why)) return false;
        }
        return true;
    }
    // Strings, booleans and nulls must match exactly.
    if (a == b) return true;
    why = where + ": " + a.dump() + " vs " + b.dump();
    return false;
}
}  // namespace

::testing::AssertionResult JsonNear(const Json& actual, const Json& expected, double tol) {
    std::string why;
    if (Near(actual, expected, tol, "", why)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs at " << why;
}

std::string ContentFixture::Root() const {
    return std::string(RUBBLE_TEST_DIR) + "/fixtures/" + folder_;
}

// Cached assets go first, since a file that already failed would not report its problem again. The
// content root has to be switched before the project is loaded.
void ContentFixture::SetUp() {
    Assets::Clear();
    Assets::ResetErrorCount();
    Assets::SetContentRoot(Root());
    rt = std::make_unique<Runtime>();
    ASSERT_TRUE(ProjectLoader::Load());
}

// The runtime ends first, while the test's assets, layers and settings are still in place. The
// rest is static state that would otherwise leak into the next test in the process.
void ContentFixture::TearDown() {
    rt.reset();
    Assets::Clear();
    Assets::ResetErrorCount();
    Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    Layers::ResetNames();
    ProjectSettings::Reset();
    Time::SetFixedDeltaTime(0.02f);
}

}  // namespace content_test
