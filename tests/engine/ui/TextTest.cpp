/*
 * Follows rich text from markup to placed lines. TextMarkup::Parse splits a string into runs of
 * one colour and weight, and Text breaks those runs into lines of pieces inside its rectangle. The
 * layout tests change public fields of a Text and then query it again, so they also check that its
 * results follow such changes. Markup tests need no font, while checks on lines need the default
 * one and are left out when it is missing.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"

using namespace engine;

namespace {

// Its red, green and blue values match none of the tag colours, so a run that wrongly inherits or
// loses its colour shows up in the comparison.
const Color BASE{0.1f, 0.2f, 0.3f, 1};
// The same colour as #FFB400 in the cases: B4 is 11 * 16 + 4 = 180.
const Color ORANGE{1, 180 / 255.0f, 0, 1};
const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};

// Builds an expected run; the defaults describe text outside any tag.
TextRun Run(const char* text, Color c = BASE, bool bold = false) {
    TextRun r;
    r.text = text;
    r.color = c;
    r.bold = bold;
    return r;
}

struct MarkupCase {
    // Also becomes the test's name through the generator at the end of the suite, so it must be
    // unique and use just letters, digits and underscores.
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, ParsesIntoRuns) {
    const MarkupCase& c = GetParam();
    const std::vector<TextRun> runs = TextMarkup::Parse(c.text, BASE);
    // Stops the test on a count mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].text, c.runs[i].text);
        // Channels are compared with a tolerance since hex values are divided by 255.
        EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-6f);
        EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-6f);
        EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-6f);
        EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-6f);
        EXPECT_EQ(runs[i].bold, c.runs[i].bold);
    }
}

// A tag disappears from the text if it is known, has a valid value and is properly closed;
// otherwise it stays as literal text. Closing an inner colour brings back the outer one, as in b,
// c, d of the nested case. Neighbours with equal style merge, so an empty body leaves the single
// run "ab", and an empty string gives no runs. When tags cross, the colour pair wins and both bold
// tags stay as text: "<b>" in the base colour, then "x</b>" in red.
INSTANTIATE_TEST_SUITE_P(
    Cases, Markup,
    ::testing::Values(
        MarkupCase{"plain", "LOADING 42%", {Run("LOADING 42%")}}, MarkupCase{"empty", "", {}},
        MarkupCase{"hex6",
                   "REACH <color=#FFB400>80%</color> COMPLETION TO CONTINUE",
                   {Run("REACH "), Run("80%", ORANGE), Run(" COMPLETION TO CONTINUE")}},
        MarkupCase{"hex8", "<color=#FF000080>x</color>", {Run("x", Color(1, 0, 0, 128 / 255.0f))}},
        MarkupCase{"lowercase_hex", "<color=#00ff00>x</color>", {Run("x", GREEN)}},
        MarkupCase{"nested",
                   "a<color=#FF0000>b<color=#00FF00>c</color>d</color>e",
                   {Run("a"), Run("b", RED), Run("c", GREEN), Run("d", RED), Run("e")}},
        MarkupCase{"named_and_quoted",
                   "<color=red>r</color><color=\"#00FF00\">g</color>",
                   {Run("r", RED), Run("g", GREEN)}},
        MarkupCase{
            "adjacent_same_colour_merge", "<color=red>a</color><color=#FF0000>b</color>", {Run("ab", RED)}},
        MarkupCase{"bold", "x<b>y</b>", {Run("x"), Run("y", BASE, true)}},
        MarkupCase{"bad_hex_stays_text", "<color=#FF00>x</color>", {Run("<color=#FF00>x</color>")}},
        MarkupCase{"bad_name_stays_text", "<color=blurple>x</color>", {Run("<color=blurple>x</color>")}},
        MarkupCase{"unclosed_stays_text", "<color=#FF0000>x", {Run("<color=#FF0000>x")}},
        MarkupCase{"stray_close_stays_text", "x</color>y", {Run("x</color>y")}},
        MarkupCase{"unknown_tag_stays_text", "<blink>x</blink>", {Run("<blink>x</blink>")}},
        MarkupCase{"lone_brackets", "a < b > c", {Run("a < b > c")}},
        MarkupCase{"bracket_before_tag", "1 <<color=red>2</color>", {Run("1 <"), Run("2", RED)}},
        MarkupCase{"crossed_tags_keep_the_outer_pair",
                   "<b><color=red>x</b></color>",
                   {Run("<b>"), Run("x</b>", RED)}},
        MarkupCase{"empty_body", "a<color=red></color>b", {Run("ab")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkupStrip, RemovesOnlyRealTags) {
    // Strip must agree with Parse on what counts as a tag: the valid pair goes, while the
    // four-digit colour below is kept untouched.
    EXPECT_EQ(TextMarkup::Strip("REACH <color=#FFB400>80%</color>!"), "REACH 80%!");
    EXPECT_EQ(TextMarkup::Strip("<color=#FF00>x</color>"), "<color=#FF00>x</color>");
}

class TextLayout : public uitest::UiTest {
protected:
    // Puts a Text on a new widget of the given size. The font size of 20 is repeated as a plain
    // number in the tests' font calls, so the two must change together.
    Text* Label(const std::string& s, Vec2 size) {
        Text* t = Widget("Label", size)->Owner().AddComponent<Text>();
        t->text = s;
        t->fontSize = 20;
        return t;
    }
};

TEST_F(TextLayout, WrapsAtSpacesToTheRectangleWidth) {
    const Font* font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVuSans is not installed";
    Text* t = Label("the quick brown fox jumps over the lazy dog", {150, 400});
    const auto& lines = t->Lines();
    ASSERT_GT(lines.size(), 2u);
    // Rebuilds the sentence with one space per line break. It matches the source just when each
    // break fell on a space and that space was dropped from the line.
    std::string joined;
    for (const Text::Line& line : lines) {
        EXPECT_LE(line.width, 150.01f);
        ASSERT_FALSE(line.pieces.empty());
        if (!joined.empty()) joined += ' ';
        for (const Text::Piece& p : line.pieces) joined += p.text;
        // Each line measures what the font says its text measures.
        std::string text;
        for (const Text::Piece& p : line.pieces) text += p.text;
        // As the pieces hold no space at the break, this also shows that the dropped space adds
        // nothing to the line's width.
        EXPECT_NEAR(line.width, font->MeasureString(text, 20), 0.01f);
    }
    EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog");
    // Baselines step down by the line height.
    EXPECT_NEAR(lines[0].baseline - lines[1].baseline, font->LineHeight(20), 0.01f);

    // A word longer than the line is broken inside it.
    t->text = "abcdefghijklmnopqrstuvwxyz";
    // With no space to break at, the 26 letters must still fit the 150 wide box, which forces a
    // split between letters.
    for (const Text::Line& line : t->Lines()) EXPECT_LE(line.width, 150.01f);
    EXPECT_GT(t->Lines().size(), 1u);
    // Overflow keeps one line.
    t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->Lines().size(), 1u);
    // The preferred width is that of the unwrapped text, here far wider than the rectangle.
    EXPECT_NEAR(t->PreferredWidth(), font->MeasureString(t->text, 20), 0.01f);
}

TEST_F(TextLayout, AlignmentPlacesLinesInTheRectangle) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVuSans is not installed";
    Text* t = Label("hi", {200, 100});  // local rectangle -100..100, -50..50
    struct Case {
        TextAnchor anchor;
        float left;  // line start as a fraction of the free width
        bool top, bottom;
    } cases[] = {{TextAnchor::UpperLeft, 0, true, false},
                 {TextAnchor::MiddleCenter, 0.5f, false, false},
                 {TextAnchor::LowerRight, 1, false, true},
                 {TextAnchor::UpperRight, 1, true, false}};
    const Font* font = Font::Default();
    for (const Case& c : cases) {
        t->alignment = c.anchor;
        const Text::Line& line = t->Lines().at(0);
        EXPECT_NEAR(line.x, -100 + (200 - line.width) * c.left, 0.01f);
        if (c.top) {
            // The ascent is taken off the top edge so that the tallest glyphs touch it instead of
            // crossing it.
            EXPECT_NEAR(line.baseline, 50 - font->Ascent(20), 0.01f);
        }
        if (c.bottom) {
            // Descent is negative, so subtracting it raises the baseline above the bottom edge and
            // leaves room for descenders.
            EXPECT_NEAR(line.baseline, -50 - font->Descent(20), 0.01f);
        }
    }
}

TEST_F(TextLayout, RichTextColoursThePieces) {
    Text* t = Label("REACH <color=#FFB400>80%</color>", {1000, 100});
    // The component's colour is the base for untagged text; the tagged run must keep its own
    // orange regardless.
    t->color = Color::White();
    ASSERT_EQ(t->Runs().size(), 2u);
    EXPECT_EQ(t->Runs()[1].color, Color(1, 180 / 255.0f, 0, 1));
    EXPECT_EQ(t->PlainText(), "REACH 80%");
    // With rich text off the tags are ordinary characters, so the whole string comes back as one
    // run.
    t->richText = false;
    ASSERT_EQ(t->Runs().size(), 1u);
    EXPECT_EQ(t->Runs()[0].text, "REACH <color=#FFB400>80%</color>");
    // Lines keep the runs apart.
    t->richText = true;
    // Returns instead of skipping because the run checks above need no font and their result
    // should still count.
    if (!Font::Default()) return;
    const auto& lines = t->Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].pieces.size(), 2u);
    EXPECT_EQ(lines[0].pieces[1].text, "80%");
    // Pieces on a line adjoin: the second starts exactly where the first ends, with the space
    // after REACH included in the first piece's width.
    EXPECT_NEAR(lines[0].pieces[1].x, lines[0].pieces[0].x + lines[0].pieces[0].width, 1e-3f);
}

TEST_F(TextLayout, NewlinesAndTruncation) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVuSans is not installed";
    // The box is wide enough that just the newlines break the text, and at first tall enough for
    // all three lines.
    Text* t = Label("one\ntwo\nthree", {500, 1000});
    EXPECT_EQ(t->Lines().size(), 3u);
    // A box two lines high keeps two; overflow keeps them all.
    RectTransform* r = t->GetRectTransform();
    // The extra 2 units keep rounding from dropping the second line, yet are far too few for a
    // third.
    r->sizeDelta.y = Font::Default()->LineHeight(20) * 2 + 2;
    EXPECT_EQ(t->Lines().size(), 2u);
    t->verticalOverflow = Text::VerticalWrapMode::Overflow;
    EXPECT_EQ(t->Lines().size(), 3u);
    // The preferred height covers all three lines, although the box itself has room for two.
    EXPECT_GT(t->PreferredHeight(), Font::Default()->LineHeight(20) * 2);
}

}  // namespace
