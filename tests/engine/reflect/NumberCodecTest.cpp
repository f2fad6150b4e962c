// Numbers and enums read from content and saves: every value either fits its field exactly or
// is refused with an error line; nothing is cast out of range, wrapped or rounded.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

using namespace engine;

namespace number_codec_test {

// The gap at 1 is deliberate for the tests: a number between two members is in range but isn't a
// member.
enum class Shade { Dark = 0, Light = 2 };
// The bits 1 and 4 leave 2 unused, so a set can contain a bit that no member has.
enum class Flags : int { A = 1, B = 4 };

// Resolves nothing, which is enough here because numbers, enums and vectors refer to no objects,
// assets or templates.
class PlainContext : public ReadContext {
public:
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// Reads `text` as a T; the value when it was taken, with the error lines it gave.
template <class T>
struct Outcome {
    bool ok = false;
    T value{};
    int errors = 0;
    std::string line;
};

void RegisterEnums() {
    // A static local is initialised once, so the enums are registered a single time however often
    // Read is called.
    static const bool registered = [] {
        TypeRegistry::RegisterEnum<Shade>("Test.Shade", {{"Dark", Shade::Dark}, {"Light", Shade::Light}});
        TypeRegistry::RegisterEnum<Flags>("Test.Flags", {{"A", Flags::A}, {"B", Flags::B}});
        return true;
    }();
    (void)registered;
}

template <class T>
Outcome<T> Read(const std::string& text, T start = T{}) {
    RegisterEnums();
    Outcome<T> out;
    // The codec writes into this value, so after a refusal the caller can see whether its start
    // value was left alone.
    out.value = start;
    PlainContext ctx;
    ctx.SetFile("numbers.json");
    // In place before the codec runs, so that it catches the error lines of this one read.
    LogCapture cap;
    out.ok = Codec<T>::Read(Json::parse(text), out.value, ctx);
    out.errors = static_cast<int>(cap.Errors().size());
    if (!cap.Errors().empty()) out.line = cap.Errors()[0];
    return out;
}

struct IntCase {
    const char* text;
    bool ok;
    // Wide enough in range for both signed and unsigned 64-bit rows, so one table type serves the
    // integer tests. Check casts it to the field's type before comparing.
    long double expected;  // when ok
    const char* message;   // a part of the error line when refused
};

template <class T>
void Check(const IntCase& c) {
    SCOPED_TRACE(c.text);
    // No accepted row expects 7, so a field that was wrongly set to 0 or to a wrapped value can't
    // pass for an untouched one.
    const T start = static_cast<T>(7);
    const Outcome<T> got = Read<T>(c.text, start);
    EXPECT_EQ(got.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(got.value, static_cast<T>(c.expected));
        EXPECT_EQ(got.errors, 0);
    } else {
        EXPECT_EQ(got.value, start) << "a refused value must not touch the field";
        // Exactly one: a refusal must be neither silent nor reported twice.
        EXPECT_EQ(got.errors, 1);
        EXPECT_NE(got.line.find(c.message), std::string::npos) << got.line;
    }
}

TEST(NumberCodec, IntFieldsTakeOnlyWholeNumbersOfTheirRange) {
    // The limits of an int are paired with the numbers one step beyond them. Text such as 12.0 or
    // -3e2 is accepted because the value is whole, however it is written. 4294967297 is 2^32 + 1,
    // so keeping just the low 32 bits would give 1.
    const IntCase cases[] = {
        {"0", true, 0, ""},
        {"-5", true, -5, ""},
        {"2147483647", true, 2147483647.0L, ""},
        {"-2147483648", true, -2147483648.0L, ""},
        {"12.0", true, 12, ""},
        {"-3e2", true, -300, ""},
        {"2147483648", false, 0, "from -2147483648 to 2147483647"},
        {"-2147483649", false, 0, "from -2147483648 to 2147483647"},
        {"4294967297", false, 0, "got 4294967297"},  // wrapped to 1 before
        {"18446744073709551615", false, 0, "from -2147483648"},
        {"1e20", false, 0, "from -2147483648"},                  // a plain cast was undefined
        {"18446744073709551616", false, 0, "from -2147483648"},  // 2^64, a float in JSON
        {"-1e300", false, 0, "from -2147483648"},
        {"1.5", false, 0, "expected a whole number"},
        {"\"12\"", false, 0, "expected a whole number"},
        {"null", false, 0, "expected a whole number"},
        {"true", false, 0, "expected a whole number"},
    };
    for (const IntCase& c : cases) Check<int>(c);
}

TEST(NumberCodec, SixtyFourBitAndUnsignedFieldsKeepTheirEnds) {
    // The largest signed value, 2^63 - 1, has no exact double and rounds up to 2^63. Comparing a
    // float against that rounded limit would let 2^63 through. The lower end, -2^63, is exact as a
    // double and has to be accepted.
    const IntCase signed64[] = {
        {"9223372036854775807", true, 9223372036854775807.0L, ""},
        {"-9223372036854775808", true, -9223372036854775808.0L, ""},
        {"9223372036854775808", false, 0, "from -9223372036854775808 to 9223372036854775807"},
        {"9.223372036854775808e18", false, 0, "to 9223372036854775807"},  // 2^63 as a float
        {"-9.223372036854775808e18", true, -9223372036854775808.0L, ""},
    };
    for (const IntCase& c : signed64) Check<std::int64_t>(c);
    // Casting would hide both negative rows: -1 would wrap to the largest value, and -0.5 would be
    // cut to 0.
    const IntCase unsigned64[] = {
        {"18446744073709551615", true, 18446744073709551615.0L, ""},
        {"0", true, 0, ""},
        {"-1", false, 0, "from 0 to 18446744073709551615"},
        {"1.8446744073709551616e19", false, 0, "from 0 to"},  // 2^64
        {"-0.5", false, 0, "whole number"},
    };
    for (const IntCase& c : unsigned64) Check<std::uint64_t>(c);
    // Reduced to 8 bits, 256 would become 0 and -1 would become 255, both of which look like valid
    // values.
    const IntCase unsigned8[] = {
        {"255", true, 255, ""},
        {"256", false, 0, "from 0 to 255"},
        {"-1", false, 0, "from 0 to 255"},
    };
    for (const IntCase& c : unsigned8) Check<std::uint8_t>(c);
}

TEST(NumberCodec, FloatFieldsTakeFiniteNumbersThatFit) {
    struct Case {
        const char* text;
        bool ok;
        float expected;
        const char* message;
    };
    const Case cases[] = {
        {"0.25", true, 0.25f, ""},
        {"-3", true, -3.0f, ""},
        {"3.4e38", true, 3.4e38f, ""},
        {"1e39", false, 0, "out of range"},  // would be infinity as a float
        {"-1e300", false, 0, "out of range"},
        {"null", false, 0, "expected a number"},  // how a non-finite value used to be written
        {"\"0.5\"", false, 0, "expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome<float> got = Read<float>(c.text, 9.0f);
        EXPECT_EQ(got.ok, c.ok);
        // The start value of 9 isn't expected by any accepted row, so finding it shows that a
        // refused number left the field alone.
        EXPECT_EQ(got.value, c.ok ? c.expected : 9.0f);
        EXPECT_EQ(got.errors, c.ok ? 0 : 1);
        if (!c.ok) {
            EXPECT_NE(got.line.find(c.message), std::string::npos) << got.line;
        }
    }
    // A double field takes what a double holds.
    EXPECT_TRUE(Read<double>("1e300").ok);
}

TEST(NumberCodec, EnumsTakeOnlyTheirMembers) {
    struct Case {
        const char* text;
        bool ok;
        Shade expected;
    };
    // Refused rows expect Dark because the read starts from Shade{}, which is 0. The row 2.5
    // matters since cutting it to 2 would give Light.
    const Case cases[] = {
        {"\"Light\"", true, Shade::Light},  {"2", true, Shade::Light},    {"0", true, Shade::Dark},
        {"1", false, Shade::Dark},          {"99", false, Shade::Dark},   {"-1", false, Shade::Dark},
        {"2.5", false, Shade::Dark},        {"1e20", false, Shade::Dark}, {"\"Dim\"", false, Shade::Dark},
        {"4294967298", false, Shade::Dark},  // 2 after a wrap to 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome<Shade> got = Read<Shade>(c.text);
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.value, c.expected);
        EXPECT_EQ(got.errors, c.ok ? 0 : 1);
        if (!c.ok) {
            // The error has to name the type and list its members, so that whoever edits the
            // content can see what is allowed.
            EXPECT_NE(got.line.find("Test.Shade (Dark, Light)"), std::string::npos) << got.line;
        }
    }
}

TEST(NumberCodec, FlagSetsTakeCombinationsOfTheirBits) {
    // Needed here because this test calls ReadEnum directly and doesn't pass through Read, which
    // registers the enums otherwise.
    RegisterEnums();
    PlainContext ctx;
    LogCapture cap;
    // 5 is A and B together, and 0 is the empty set. 2 is a bit no member has, and -1 has every
    // bit set, so both are refused.
    for (const auto& [value, ok] :
         {std::pair{5LL, true}, {4LL, true}, {0LL, true}, {2LL, false}, {-1LL, false}}) {
        // None of the rows use -7, so the check below shows that an accepted value was really
        // written.
        long long out = -7;
        EXPECT_EQ(codec::ReadEnum(Json(value), typeid(Flags), out, ctx, /*flags=*/true), ok) << value;
        if (ok) {
            EXPECT_EQ(out, value);
        }
    }
    // The capture spans the whole loop, so this is one error for each of the two refused values.
    EXPECT_EQ(cap.Errors().size(), 2u);
}

TEST(NumberCodec, LayerMasksAsNumbersFitThirtyTwoBits) {
    EXPECT_TRUE(Read<LayerMask>("4294967295").ok);
    // 2^32 is one more than a mask with its 32 bits set. Cut to 32 bits it would be 0, a mask that
    // matches nothing.
    const Outcome<LayerMask> wide = Read<LayerMask>("4294967296");
    EXPECT_FALSE(wide.ok);
    EXPECT_EQ(wide.errors, 1);
    EXPECT_FALSE(Read<LayerMask>("-1").ok);
}

TEST(NumberCodec, VectorsRefuseComponentsThatDoNotFitAFloat) {
    const Outcome<glm::vec3> got = Read<glm::vec3>("[1, 1e39, 0]", glm::vec3(5));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.errors, 1);
    // The error gives the index of the bad element, counted from 0, so /1 is the 1e39.
    EXPECT_NE(got.line.find("/1"), std::string::npos) << got.line;
    EXPECT_TRUE(Read<glm::vec3>("[1, 2, 3]").ok);
}

TEST(NumberCodec, WholeNumberVectorsTakeIntegersOnly) {
    // An integer range such as a debris count: both ends whole numbers inside an int.
    struct Case {
        const char* text;
        bool ok;
        // Empty when the fault is in the value as a whole, such as a wrong number of elements, or
        // when the row is accepted.
        const char* where;  // the element an error names
    } cases[] = {{"[2, 4]", true, ""},      {"[0, 0]", true, ""},       {"[-3, 3.0]", true, ""},
                 {"[1, 2.5]", false, "/1"}, {"[1e12, 2]", false, "/0"}, {"[1, 2, 3]", false, ""},
                 {"[1]", false, ""},        {"\"2\"", false, ""},       {"[1, \"a\"]", false, "/1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The two start values differ, so swapped or half-written elements would be noticed.
        const Outcome<glm::ivec2> got = Read<glm::ivec2>(c.text, glm::ivec2(7, 8));
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.errors, c.ok ? 0 : 1);
        if (!c.ok) {
            EXPECT_EQ(got.value, glm::ivec2(7, 8)) << "a refused vector keeps its value";
            // Skips rows that name no element, as searching for an empty text would succeed
            // anyway.
            if (*c.where) {
                EXPECT_NE(got.line.find(c.where), std::string::npos) << got.line;
            }
        }
    }
    // The loop checks the value only for refused rows, so this confirms that an accepted one is
    // stored, with 3.0 read as 3.
    EXPECT_EQ(Read<glm::ivec2>("[-3, 3.0]").value, glm::ivec2(-3, 3));
    // Written back as it was read, and copied for clones.
    const WriteContext write;
    EXPECT_EQ(Codec<glm::ivec2>::Write(glm::ivec2(2, 4), write), Json::parse("[2, 4]"));
    glm::ivec3 to{0};
    const CloneContext clone;
    Codec<glm::ivec3>::Copy(glm::ivec3(1, 2, 3), to, clone);
    EXPECT_EQ(to, glm::ivec3(1, 2, 3));
}

}  // namespace number_codec_test
