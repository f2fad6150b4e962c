// The class registry, field codecs (errors, copies) and event lists, on objects built in code.
// The JSON round trip of every field type through real content loading is in the content tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/EventList.h"
#include "support/TestRegistration.h"

using namespace engine;
using ::testing::ElementsAre;

namespace reflect_test {

// The gap between the values matters: Angry comes second in the list but has the value 3, so code
// that mixed up position and value would fail the lookup and the numeric read in the tests below.
enum class Mood { Calm = 0, Angry = 3 };

// A record, held by value in Widget::part and in the list Widget::parts. It carries a reference so
// that the copy test can check remapping below the top level of a component.
struct Part {
    RUBBLE_RECORD_MARK;
    std::string label;
    int count = 0;
    Ref<SceneObject> at;
};

// A data asset that fields and method arguments refer to by pointer. The fixture holds the
// instance the tests use, and a copied component goes on pointing to that same instance.
class Power : public DataAsset {
public:
    static void RegisterType();
    int strength = 0;
};

class Gadget : public Component {
public:
    static void RegisterType();
    int level = 0;
    // Each method below appends its name and argument here, so a test can compare both the order
    // and the values of the calls. It is not a registered field, so a copy made field by field
    // leaves it behind.
    std::vector<std::string> calls;
    void Toggle() { calls.push_back("Toggle"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    // std::to_string prints six decimals, so 0.5 is logged as "Scale 0.500000".
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Flag(bool b) { calls.push_back(std::string("Flag ") + (b ? "on" : "off")); }
    // An empty reference is logged as "none" instead of being followed; Use does the same for a
    // null pointer.
    void Point(Ref<SceneObject> o) { calls.push_back("Point " + (o ? o->name : std::string("none"))); }
    void Use(Power* p) { calls.push_back("Use " + (p ? std::to_string(p->strength) : std::string("none"))); }
};

// A subclass: inherits Gadget's fields and methods.
class TurboGadget : public Gadget {
public:
    static void RegisterType();
    float boost = 1;
    float Speed() const { return speed_; }
    // Counts its calls so that a test can tell a read that went through the setter from one that
    // wrote the member directly.
    void SetSpeed(float s) {
        speed_ = s;
        setterCalls++;
    }
    int setterCalls = 0;

private:
    float speed_ = 0;
};

class Widget : public Component {
public:
    static void RegisterType();
    bool flag = false;
    int number = 0;
    float ratio = 0;
    std::string label;
    glm::vec3 offset{0};
    Color tint;
    Mood mood = Mood::Calm;
    LayerMask mask;
    Ref<SceneObject> target;
    Ref<Gadget> gadget;
    Part part;
    std::vector<Part> parts;
    std::vector<int> ids;
    // Not owned. The read context hands out the pointer, and in these tests the object behind it
    // is the fixture's own power member.
    Power* power = nullptr;
    EventList onUse;
};

// The strings are the keys looked up in JSON and also appear in the paths of error lines, so
// renaming one changes the data format and the expected messages together.
RUBBLE_RECORD(Part, "Test.Part") {
    type.Field("label", &Part::label);
    type.Field("count", &Part::count);
    type.Field("at", &Part::at);
}
RUBBLE_TYPE(Power, "Test.Power", DataAsset) {
    type.Field("strength", &Power::strength);
}
RUBBLE_TYPE(Gadget, "Gadget", Component) {
    type.Field("level", &Gadget::level);
    // The parameter type of the member function decides the argument kind kept with the method:
    // Add takes an int and becomes MethodInfo::Arg::Int, Say becomes String and Point becomes
    // Object.
    type.Method("Toggle", &Gadget::Toggle);
    type.Method("Add", &Gadget::Add);
    type.Method("Scale", &Gadget::Scale);
    type.Method("Say", &Gadget::Say);
    type.Method("Flag", &Gadget::Flag);
    type.Method("Point", &Gadget::Point);
    type.Method("Use", &Gadget::Use);
}
// Just the two additions are registered here. The level field, the methods and Component's enabled
// are found through the base class named as the third argument.
RUBBLE_TYPE(TurboGadget, "TurboGadget", Gadget) {
    type.Field("boost", &TurboGadget::boost);
    // speed_ is private and no member pointer to it is registered, so reading JSON into "speed"
    // has to call SetSpeed.
    type.Property("speed", &TurboGadget::Speed, &TurboGadget::SetSpeed);
}
RUBBLE_TYPE(Widget, "Widget", Component) {
    // Registered along with Widget but looked up on its own by typeid(Mood). The order of the
    // names is the order shown in the error for an unknown name: "Test.Mood (Calm, Angry)".
    RUBBLE_ENUM(Mood, "Test.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    type.Field("flag", &Widget::flag);
    type.Field("number", &Widget::number);
    type.Field("ratio", &Widget::ratio);
    type.Field("label", &Widget::label);
    type.Field("offset", &Widget::offset);
    type.Field("tint", &Widget::tint);
    type.Field("mood", &Widget::mood);
    type.Field("mask", &Widget::mask);
    type.Field("target", &Widget::target);
    type.Field("gadget", &Widget::gadget);
    type.Field("part", &Widget::part);
    type.Field("parts", &Widget::parts);
    type.Field("ids", &Widget::ids);
    type.Field("power", &Widget::power);
    type.Field("onUse", &Widget::onUse);
}

RUBBLE_TEST_TYPES(Part, Power, Gadget, TurboGadget, Widget);

// Resolves paths under one root built in code, and assets from a table.
class TreeContext : public ReadContext {
public:
    SceneObject* root = nullptr;
    std::map<std::string, Object*> assets;
    // Both "" and "." mean the root itself. Other paths, such as "Arm/Hand", are searched from the
    // root's transform and leave out the root's own name. A missing root or an unmatched path
    // gives null without logging here.
    SceneObject* ResolveObject(const std::string& path) override {
        if (!root) return nullptr;
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform.Find(path);
        return t ? &t->Owner() : nullptr;
    }
    // Unlike ResolveObject, this logs a miss itself. The error test allows a single line for each
    // bad value, so the caller must not add a second one. The requested type is ignored and the
    // table entry is returned as it stands.
    Object* LoadAsset(const std::string& path, const TypeInfo*) override {
        auto it = assets.find(path);
        if (it != assets.end()) return it->second;
        Error("no asset \"" + path + "\"");
        return nullptr;
    }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// Writes references as paths from a root ("." for the root itself).
class TreeWriter : public WriteContext {
public:
    explicit TreeWriter(const SceneObject* r) : root(r) {}
    const SceneObject* root;
    // Climbs from the object to the root, putting each name in front of the path so far: for Hand
    // it grows from "Hand" to "Arm/Hand". With a root set, a null object or one whose parents
    // never reach the root gives an empty path.
    std::string PathOf(const SceneObject* o) const override {
        // The loop stops at the root before adding a name, so it would return an empty path for
        // the root itself; that case is settled first.
        if (o == root) return ".";
        std::string path;
        for (const Transform* t = o ? &o->transform : nullptr; t; t = t->Parent()) {
            // Tested before the name is added, which keeps the root's own name out of the path, as
            // ResolveObject expects.
            if (&t->Owner() == root) return path;
            path = path.empty() ? t->Owner().name : t->Owner().name + "/" + path;
        }
        return "";
    }
};

// Every registered field of an object, as JSON.
Json WriteAll(Object& o, const WriteContext& ctx) {
    const TypeInfo* type = TypeRegistry::Of(o);
    Json out = Json::object();
    void* self = type->Self(&o);
    type->ForEachField([&](const TypeInfo&, const FieldInfo& f) { out[f.name] = f.write(self, ctx); });
    return out;
}

// Reads each key of `fields` into the object; false when anything was wrong.
bool ReadAll(Object& o, const Json& fields, ReadContext& ctx) {
    const TypeInfo* type = TypeRegistry::Of(o);
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Adds the key to the context's path until the end of this pass, so an error logged in
        // between names this field and the next key does not pile up behind it.
        PathScope scope(ctx, it.key());
        // Inherited fields are found too, which is how a TurboGadget accepts "level" and
        // "enabled".
        const FieldInfo* f = type->FindField(it.key());
        if (!f) {
            ctx.Error("no field \"" + it.key() + "\"");
            ok = false;
            continue;
        }
        // The &= evaluates the read even when ok is already false, so one bad key does not keep
        // later keys from being read. A short-circuiting && would skip them.
        ok &= f->read(type->Self(&o), it.value(), ctx);
    }
    return ok;
}

// Builds the tree Root / Arm / Hand, with a plain Gadget on Hand and a TurboGadget and a Widget on
// Root. The tests depend on this placing: Arm has no Gadget, Root has one just by inheritance, and
// Hand has no Widget.
class ReflectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Layer names are static state shared between tests, so they are reset here and again in
        // TearDown to keep Cart and Debris from reaching another test.
        Layers::ResetNames();
        Layers::SetName(3, "Cart");
        Layers::SetName(8, "Debris");
        root = SceneObject::Create("Root");
        arm = SceneObject::Create("Arm", &root->transform);
        hand = SceneObject::Create("Hand", &arm->transform);
        gadget = hand->AddComponent<Gadget>();
        turbo = root->AddComponent<TurboGadget>();
        widget = root->AddComponent<Widget>();
        ctx.root = root;
        ctx.SetFile("widget.json");
        // The table keeps a plain pointer to the fixture's member, under the same path that the
        // asset is given below.
        ctx.assets["data/power"] = &power;
        power.strength = 9;
        power.SetAssetPath("data/power");
    }
    void TearDown() override { Layers::ResetNames(); }

    // Declared first, so it exists before the other members are built and is destroyed after them.
    Runtime rt;
    Power power;
    // Plain pointers that the fixture never deletes. Once a test has destroyed hand and run a
    // frame, hand and gadget must not be used again.
    SceneObject *root = nullptr, *arm = nullptr, *hand = nullptr;
    Gadget* gadget = nullptr;
    TurboGadget* turbo = nullptr;
    Widget* widget = nullptr;
    TreeContext ctx;
};

}  // namespace reflect_test

using namespace reflect_test;

TEST_F(ReflectTest, RegistryKnowsClassesBasesFieldsAndMethods) {
    const TypeInfo* t = TypeRegistry::Find("TurboGadget");
    ASSERT_NE(t, nullptr);
    // Lookup by name, by C++ type and by object gives the same TypeInfo pointer, so types can be
    // compared by address.
    EXPECT_EQ(TypeRegistry::Find(typeid(TurboGadget)), t);
    EXPECT_EQ(TypeRegistry::Of(*turbo), t);
    EXPECT_EQ(t->Base(), TypeRegistry::Find("Gadget"));
    EXPECT_TRUE(t->IsA(TypeRegistry::Find("Component")));
    EXPECT_FALSE(TypeRegistry::Find("Gadget")->IsA(t));
    EXPECT_NE(t->FindField("level"), nullptr) << "inherited field";
    EXPECT_NE(t->FindField("enabled"), nullptr) << "from Component";
    EXPECT_NE(t->FindMethod("Add"), nullptr) << "inherited method";
    EXPECT_EQ(t->FindMethod("Add")->arg, MethodInfo::Arg::Int);
    EXPECT_EQ(t->FindMethod("Say")->arg, MethodInfo::Arg::String);
    EXPECT_EQ(t->FindMethod("Point")->arg, MethodInfo::Arg::Object);
    EXPECT_EQ(t->FindField("nope"), nullptr);
    EXPECT_TRUE(TypeRegistry::Find("Test.Part")->isRecord);
    EXPECT_FALSE(t->factory == nullptr);
    EXPECT_EQ(turbo->TypeName(), "TurboGadget");

    std::vector<std::string> order;
    t->ForEachField(
        [&](const TypeInfo& owner, const FieldInfo& f) { order.push_back(owner.name + "." + f.name); });
    // Base classes come first, and within a class the order is that of registration, so boost
    // precedes speed. The copy test walks the fields in this same way.
    EXPECT_THAT(order,
                ElementsAre("Component.enabled", "Gadget.level", "TurboGadget.boost", "TurboGadget.speed"));

    const EnumInfo* e = TypeRegistry::FindEnum(typeid(Mood));
    ASSERT_NE(e, nullptr);
    long long v = 0;
    EXPECT_TRUE(e->ValueOf("Angry", v));
    EXPECT_EQ(v, 3);
    // NameOf returns a pointer, and the next line shows it is null for a value without a name.
    // Dereferencing it unchecked works here because 0 is registered as Calm.
    EXPECT_EQ(*e->NameOf(0), "Calm");
    EXPECT_EQ(e->NameOf(7), nullptr);

    // Properties go through the setter.
    EXPECT_TRUE(ReadAll(*turbo, {{"speed", 4.5}, {"level", 2}, {"enabled", false}}, ctx));
    EXPECT_EQ(turbo->Speed(), 4.5f);
    // Zero would mean the setter was bypassed, and two that one key was applied twice.
    EXPECT_EQ(turbo->setterCalls, 1);
    EXPECT_EQ(turbo->level, 2);
    EXPECT_FALSE(turbo->Enabled());
}

// One bad value: json is parsed and read into the named Widget field, and message must appear
// somewhere in the logged line.
struct ReadErrorCase {
    const char* field;
    const char* json;
    const char* message;  // expected part of the error line after "widget.json: /<field>: "
};

TEST_F(ReflectTest, ReadErrorsNameTheFileTheJsonPathAndTheProblem) {
    // Similar cases fail at different steps. "Arm/Foot" names no object, while "Arm" exists but
    // holds no Gadget. With "component": "Widget" the object at "Arm/Hand" is found, and the named
    // component is what is missing.
    const ReadErrorCase cases[] = {
        {"flag", R"("yes")", "expected true or false, got \"yes\""},
        {"number", "1.5", "expected a whole number, got 1.5"},
        {"ratio", R"("fast")", "expected a number, got \"fast\""},
        {"label", "3", "expected a string, got 3"},
        {"offset", "[1, 2]", "expected an array of 3 numbers, got a list of 2"},
        {"offset", R"([1, "a", 3])", "at index 1"},
        {"tint", R"("#12")", "expected a colour"},
        {"mood", R"("Sleepy")", "expected one of Test.Mood (Calm, Angry), got \"Sleepy\""},
        {"mask", R"(["Cart", "Nowhere"])", "no layer named \"Nowhere\""},
        {"target", R"({"ref": "Arm/Foot"})", "no object at path \"Arm/Foot\""},
        {"target", "17", "expected a reference"},
        {"gadget", R"({"ref": "Arm"})", "has no matching component"},
        {"gadget", R"({"ref": "Arm/Hand", "component": "Widget"})", "has no Widget component"},
        {"part", "5", "expected an object of Test.Part fields, got 5"},
        {"part", R"({"size": 1})", "Test.Part has no field \"size\""},
        {"parts", "{}", "expected a list, got an object"},
        {"ids", "[1, 2, true]", "expected a whole number, got true"},
        {"power", R"("data/missing")", "no asset \"data/missing\""},
        {"power", "3", "expected a data asset path"},
        {"onUse", R"([{"target": "Arm", "method": "Toggle"}])", "SceneObject has no method \"Toggle\""},
        {"onUse", R"([{"target": "Leg", "method": "Toggle"}])", "no object at path \"Leg\""},
        {"onUse", R"([{"target": 5, "method": "Toggle"}])", "expected a path to the target object, got 5"},
        {"onUse", R"([{"target": "Arm/Hand", "component": "Widget", "method": "Toggle"}])",
         "has no Widget component"},
        {"onUse", R"([{"target": "Arm/Hand", "component": "Gadget", "method": "Add", "arg": "two"}])",
         "expected a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // A new capture for each case, so that the count below covers this read alone.
        LogCapture cap;
        // The inner braces form a key and value pair, so the argument is a JSON object with a
        // single key.
        EXPECT_FALSE(ReadAll(*widget, {{c.field, Json::parse(c.json)}}, ctx));
        // A fault inside a list or record must not be reported again by the value around it, hence
        // exactly one line. ASSERT leaves the test on a mismatch, which makes the index below
        // valid; the failure message has to check for an empty list itself.
        ASSERT_EQ(cap.Errors().size(), 1u) << (cap.Errors().empty() ? "" : cap.Errors()[0]);
        const std::string line = cap.Errors()[0];
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The prefix ends at the field name because a fault deeper inside adds more path
        // after it.
        EXPECT_EQ(line.rfind(std::string("widget.json: /") + c.field, 0), 0u) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }
    // Nested paths go down to the element at fault.
    LogCapture cap;
    // The first element is valid, so the 1 in the expected path has to be the zero-based index of
    // the second.
    ReadAll(*widget, {{"parts", Json::parse(R"([{"count": 1}, {"count": "many"}])")}}, ctx);
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(cap.Errors()[0].rfind("widget.json: /parts/1/count: ", 0), 0u) << cap.Errors()[0];
}

TEST_F(ReflectTest, AlternativeSpellingsRead) {
    LogCapture cap;
    EXPECT_TRUE(ReadAll(*widget,
                        {{"flag", 1},
                         {"number", 4.0},
                         {"tint", "#FF000080"},
                         {"mood", 3},
                         {"mask", "Everything"},
                         {"target", "Arm/Hand"},
                         {"gadget", {{"ref", "Arm/Hand"}}}},
                        ctx));
    EXPECT_TRUE(cap.Errors().empty());
    EXPECT_TRUE(widget->flag);
    EXPECT_EQ(widget->number, 4);
    // The last pair of digits is alpha: hexadecimal 80 is 128, and 128 / 255 is about 0.502. The
    // red pair FF is 255 and gives exactly 1.
    EXPECT_NEAR(widget->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(widget->tint.r, 1.0f);
    EXPECT_EQ(widget->mood, Mood::Angry);
    EXPECT_EQ(widget->mask, LayerMask::All());
    EXPECT_EQ(widget->target.Get(), hand);
    EXPECT_EQ(widget->gadget.Get(), gadget) << "found by the field's type";
    // A reference naming a base class finds a subclass.
    EXPECT_TRUE(ReadAll(*widget, {{"gadget", {{"ref", ""}, {"component", "Gadget"}}}}, ctx));
    // The empty path resolves to Root, which has no plain Gadget, so the TurboGadget there is the
    // match.
    EXPECT_EQ(widget->gadget.Get(), turbo);
}

TEST_F(ReflectTest, CopyRemapsReferencesIntoTheCopiedTree) {
    // Has no parent and gets no entry in the clone map, so it plays the object outside the copied
    // tree.
    SceneObject* outside = SceneObject::Create("Outside");
    auto* outsideGadget = outside->AddComponent<Gadget>();
    ctx.root = root;
    ASSERT_TRUE(
        ReadAll(*widget,
                {{"number", 7},
                 {"label", "w"},
                 {"target", "Arm"},
                 {"gadget", {{"ref", "Arm/Hand"}, {"component", "Gadget"}}},
                 {"part", {{"label", "p"}, {"count", 2}, {"at", "Arm/Hand"}}},
                 {"parts", Json::array({Json{{"at", "."}}, Json{{"at", "Arm"}}})},
                 {"ids", {4, 5, 6}},
                 {"power", "data/power"},
                 {"onUse", Json::parse(R"([{"target": "Arm/Hand", "component": "Gadget", "method": "Add",
                                                     "arg": 1}, {"target": "Arm", "method": "SetActive", "arg": false}])")}},
                ctx));
    // Added in code because TreeContext resolves paths below root and cannot reach this gadget. It
    // becomes the third binding, after the two read from JSON.
    widget->onUse.AddBinding({Ref<Object>(outsideGadget),
                              TypeRegistry::Find("Gadget"),
                              TypeRegistry::Find("Gadget")->FindMethod("Toggle"),
                              {},
                              false});

    // A hand-made copy of the tree: Root' / Arm' / Hand'.
    SceneObject* root2 = SceneObject::Create("Root2");
    SceneObject* arm2 = SceneObject::Create("Arm", &root2->transform);
    SceneObject* hand2 = SceneObject::Create("Hand", &arm2->transform);
    auto* gadget2 = hand2->AddComponent<Gadget>();
    auto* widget2 = root2->AddComponent<Widget>();
    // The map must be filled before the fields are copied, since the copy looks references up in
    // it. Components need entries of their own: mapping hand to hand2 does not by itself state
    // that gadget becomes gadget2.
    CloneContext clone;
    clone.Map(root, root2);
    clone.Map(arm, arm2);
    clone.Map(hand, hand2);
    clone.Map(gadget, gadget2);
    clone.Map(widget, widget2);
    const TypeInfo* type = TypeRegistry::Of(*widget);
    type->ForEachField([&](const TypeInfo&, const FieldInfo& f) { f.copy(widget, widget2, clone); });

    EXPECT_EQ(widget2->number, 7);
    EXPECT_EQ(widget2->label, "w");
    EXPECT_EQ(widget2->target.Get(), arm2);
    EXPECT_EQ(widget2->gadget.Get(), gadget2);
    EXPECT_EQ(widget2->part.at.Get(), hand2) << "inside a record";
    ASSERT_EQ(widget2->parts.size(), 2u);
    EXPECT_EQ(widget2->parts[0].at.Get(), root2) << "inside a list of records";
    EXPECT_EQ(widget2->parts[1].at.Get(), arm2);
    EXPECT_THAT(widget2->ids, ElementsAre(4, 5, 6));
    EXPECT_EQ(widget2->power, &power) << "assets are shared, not copied";
    // Two bindings from the JSON plus the one added in code, in that order.
    ASSERT_EQ(widget2->onUse.Bindings().size(), 3u);
    EXPECT_EQ(widget2->onUse.Bindings()[0].target.Get(), gadget2);
    EXPECT_EQ(widget2->onUse.Bindings()[1].target.Get(), arm2);
    EXPECT_EQ(widget2->onUse.Bindings()[2].target.Get(), outsideGadget) << "outside the tree: kept";
    // The source is untouched.
    EXPECT_EQ(widget->target.Get(), arm);
    EXPECT_EQ(widget->onUse.Bindings()[0].target.Get(), gadget);

    // Running the copied list shows that the bindings really act on the copies: "Add 1" lands on
    // gadget2 and arm2 goes inactive, while the source gadget and arm stay as they were.
    widget2->onUse.Invoke();
    EXPECT_THAT(gadget2->calls, ElementsAre("Add 1"));
    EXPECT_TRUE(gadget->calls.empty());
    EXPECT_FALSE(arm2->ActiveSelf());
    EXPECT_TRUE(arm->ActiveSelf());
    EXPECT_THAT(outsideGadget->calls, ElementsAre("Toggle"));
}

TEST_F(ReflectTest, EventListCallsRegisteredMethodsInOrderWithTheirArguments) {
    // Created before the read because paths are resolved while reading; a target that does not
    // exist yet would make ReadAll fail.
    SceneObject* lamp = SceneObject::Create("Lamp", &root->transform);
    ASSERT_TRUE(ReadAll(*widget, {{"onUse", Json::parse(R"([
        {"target": "Arm/Hand", "component": "Gadget", "method": "Say", "arg": "hello"},
        {"target": "Arm/Hand", "component": "Gadget", "method": "Add", "arg": 3},
        {"target": ".", "component": "TurboGadget", "method": "Scale", "arg": 0.5},
        {"target": "Arm/Hand", "component": "Gadget", "method": "Flag", "arg": true},
        {"target": "Arm/Hand", "component": "Gadget", "method": "Point", "arg": {"ref": "Lamp"}},
        {"target": "Arm/Hand", "component": "Gadget", "method": "Use", "arg": "data/power"},
        {"target": "Arm/Hand", "component": "Gadget", "method": "Toggle"},
        {"target": "Arm/Hand", "component": "Gadget", "method": "Add"},
        {"target": "Lamp", "method": "SetActive", "arg": false},
        {"target": "Arm/Hand", "component": "Gadget", "method": "SetEnabled", "arg": false}
    ])")}},
                        ctx));
    int listened = 0;
    widget->onUse.AddListener([&] { listened++; });
    // Ten bindings from the JSON plus one listener.
    EXPECT_EQ(widget->onUse.Count(), 11u);
    widget->onUse.Invoke(MethodArg{7});  // the argument of bindings that have none of their own
    // The first Add keeps its own 3, and the second has no argument and takes the 7 passed to
    // Invoke. "Use 9" shows the strength of the asset. The Scale call is absent because it goes to
    // the TurboGadget on Root.
    EXPECT_THAT(gadget->calls,
                ElementsAre("Say hello", "Add 3", "Flag on", "Point Lamp", "Use 9", "Toggle", "Add 7"));
    EXPECT_THAT(turbo->calls, ElementsAre("Scale 0.500000"));
    EXPECT_FALSE(lamp->ActiveSelf());
    EXPECT_FALSE(gadget->Enabled());
    EXPECT_EQ(listened, 1);

    // A binding whose target is gone is skipped.
    gadget->calls.clear();
    widget->onUse.Invoke();
    Destroy(hand);
    // Runs a frame so that the destruction is complete before the list is invoked again.
    rt.Frame(1 / 60.f);
    widget->onUse.Invoke();
    // The gadget's log went away with hand, so the listener is what can still be checked: three
    // Invoke calls, three counts.
    EXPECT_EQ(listened, 3);

    // Written back, the bindings read as they were written.
    Json written = Codec<EventList>::Write(widget->onUse, TreeWriter(root));
    // Scale was third in the JSON. It comes first now because the Say and Add bindings before it
    // targeted the destroyed Hand, and its target is written as "." since it sits on the root.
    EXPECT_EQ(written[0],
              Json::parse(R"({"target": ".", "component": "TurboGadget", "method": "Scale", "arg": 0.5})"))
        << "bindings to freed objects are dropped: " << written.dump();
}
