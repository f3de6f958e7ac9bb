/*
 * Checks how withLook applies a set of look answers to an app spec and returns the changed spec,
 * and how defaultStyle chooses a preset when kind and words disagree. A fixture builds a small
 * cafe app with a chosen design and theme; the tests apply JSON answers to it and read back the
 * design, style or theme. A key that is absent leaves its setting alone, while a key with an
 * unusable value usually clears it, and much of the file turns on that difference.
 */
#include "harlune_model/apps/core/look_answers.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace look_answers_test {

// The app already wears the style "cafe", so a result of "cafe" means the answers named no preset.
// Passing nullopt for the design leaves the setting out altogether, which is not the same as an
// empty text.
AppSpec lookedAfter(std::optional<std::string> design, std::string theme = "#2563EB") {
    AppSpec spec = AppSpec::fromJson(Json::parse(R"({"name":"Corner Cafe","summary":"Coffee and cake",
      "site":{"phone":"020 7946 0000","style":"cafe","tagline":"Fresh every day"},
      "tables":[{"id":"menu","title":"Menu","access":"see","fields":[{"id":"name","label":"Name"}]}],
      "pages":[{"id":"home","title":"Home","blocks":[{"type":"hero","title":"Hello"}]}]})"));
    // Added after parsing, so a text such as "mode=neon" reaches withLook exactly as the case
    // spells it.
    if (design)
        spec.site.emplace_back("design", *design);
    spec.theme = std::move(theme);
    return spec;
}

// Returns a copy, so the text outlives the temporary spec that callers pass in. A missing setting
// becomes nullopt, which the cases tell apart from an empty one.
std::optional<std::string> designOf(const AppSpec& spec) {
    const std::string* design = spec.siteValue("design");
    return design ? std::optional<std::string>(*design) : std::nullopt;
}

} // namespace look_answers_test

using namespace look_answers_test;

// Entries are changed one by one. With "mode=light;corners=sharp" and the answer "Dark", the mode
// is removed because words match exactly, and "corners=sharp" remains. JSON null counts as an
// answer and clears its entry. The result is written in a fixed order, so "fonts=luxe" plus a dark
// mode gives "mode=dark;fonts=luxe". When no entry is left, the setting itself disappears.
TEST(WithLook, DesignAnswers) {
    const struct {
        const char* name;
        std::optional<std::string> before;
        const char* answers;
        std::optional<std::string> after;
    } cases[] = {
        {"no answers keep the design", "mode=dark;corners=round", "{}", "mode=dark;corners=round"},
        {"allowed words", "mode=dark", R"({"corners":"soft","density":"airy"})",
         "mode=dark;corners=soft;density=airy"},
        {"answers are trimmed", std::nullopt, R"({"mode":" light ","density":"\tcompact\n"})",
         "mode=light;density=compact"},
        {"words match exactly", "mode=light;corners=sharp", R"({"mode":"Dark"})", "corners=sharp"},
        {"unknown word back to the preset's", "density=airy;corners=round", R"({"density":"cozy"})",
         "corners=round"},
        {"empty answer back to the preset's", "mode=dark;corners=round", R"({"corners":""})", "mode=dark"},
        {"not a text", "mode=dark;corners=round", R"({"mode":true,"corners":["round"]})", std::nullopt},
        {"null back to the preset's", "mode=dark", R"({"mode":null})", std::nullopt},
        {"known fonts", "mode=dark", R"({"fonts":" luxe "})", "mode=dark;fonts=luxe"},
        {"unknown fonts cleared", "fonts=luxe;mode=dark", R"({"fonts":"comic sans"})", "mode=dark"},
        {"fonts kept without the key", "fonts=luxe", R"({"mode":"dark"})", "mode=dark;fonts=luxe"},
        {"every entry empty drops the setting", "mode=dark;fonts=luxe", R"({"mode":"","fonts":""})",
         std::nullopt},
        {"a design the reader refuses is read as empty", "mode=neon", R"({"corners":"round"})",
         "corners=round"},
        {"answers that are no map change no entry", "mode=dark", R"(["mode","light"])", "mode=dark"},
    };
    for (const auto& c : cases) {
        const AppSpec spec = lookedAfter(c.before);
        EXPECT_EQ(designOf(withLook(spec, Json::parse(c.answers))), c.after) << c.name;
    }
}

// A null preset falls through to "style", but an empty text does not: it is an answer and is
// stored as it is. Unknown names are stored too, so withLook does not check the name against the
// known presets.
TEST(WithLook, PresetFromPresetThenStyleThenTheAppsOwn) {
    const struct {
        const char* answers;
        const char* style;
    } cases[] = {
        {R"({"preset":"elegant","style":"bold"})", "elegant"},
        {R"({"style":"bold"})", "bold"},
        {R"({"preset":null,"style":"bold"})", "bold"},
        {R"({"mode":"dark"})", "cafe"},
        {R"({"preset":""})", ""},
        {R"({"preset":"no such preset"})", "no such preset"},
    };
    // The temporary spec lives until the comparison has run, which is what lets its value be read
    // in place through the pointer.
    for (const auto& c : cases)
        EXPECT_EQ(*withLook(lookedAfter(std::nullopt), Json::parse(c.answers)).siteValue("style"), c.style)
            << c.answers;

    // An app without a style setting gets the one it wears written down.
    AppSpec plain = lookedAfter(std::nullopt);
    // Site settings are a sequence of name and value pairs, so the entry is removed by its name.
    std::erase_if(plain.site, [](const auto& entry) { return entry.first == "style"; });
    const AppSpec looked = withLook(plain, Json::object());
    // Stops the test here if the setting is missing, before the pointer is read.
    ASSERT_TRUE(looked.siteValue("style"));
    EXPECT_EQ(*looked.siteValue("style"), "modern");
}

// Without the key the theme stays "#2563EB". A value counts when, once trimmed, it is # and six
// hex digits, and it is stored in capitals: "  #0f9D6e " becomes "#0F9D6E". Five digits, seven
// digits, a colour name or null clear the theme.
TEST(WithLook, Accent) {
    const struct {
        const char* answers;
        const char* theme;
    } cases[] = {
        {R"({"mode":"dark"})", "#2563EB"},      {R"({"accent":""})", ""},
        {R"({"accent":"#c9a227"})", "#C9A227"}, {R"({"accent":"  #0f9D6e "})", "#0F9D6E"},
        {R"({"accent":"gold"})", ""},           {R"({"accent":"#12345"})", ""},
        {R"({"accent":"#1234567"})", ""},       {R"({"accent":null})", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withLook(lookedAfter(std::nullopt), Json::parse(c.answers)).theme, c.theme) << c.answers;
}

TEST(WithLook, EverythingElseStays) {
    const AppSpec before = lookedAfter("mode=dark");
    // "why" is no look setting and must leave no trace in the result.
    const AppSpec after = withLook(
        before,
        Json::parse(R"({"preset":"bold","mode":"light","corners":"round","accent":"#abcdef","why":"x"})"));
    // The comparison covers order as well as values: phone stands third here although the
    // fixture's JSON names it first.
    EXPECT_EQ(after.site, (SiteSettings{{"style", "bold"},
                                        {"tagline", "Fresh every day"},
                                        {"phone", "020 7946 0000"},
                                        {"design", "mode=light;corners=round"}}));
    EXPECT_EQ(after.theme, "#ABCDEF");
    // Putting the two changed members back lets one comparison cover the rest of the spec,
    // including members added to it later.
    AppSpec rest = after;
    rest.site = before.site;
    rest.theme = before.theme;
    EXPECT_EQ(rest, before);
    // The spec passed in must keep its old design, since withLook works on a copy.
    EXPECT_EQ(*before.siteValue("design"), "mode=dark");
}

// Two cases: a salon whose words point to another kind's preset, and an app of no particular kind,
// where the words alone decide.
TEST(DefaultStyle, TheKindDecidesWhenTheWordsSuggestAnotherKindsPreset) {
    AppSpec salon;
    salon.name = "The Hair Kitchen";
    // The optional core has to hold a value before its templateId can be set through it.
    salon.core = CoreSpec{};
    salon.core->templateId = "salon";
    // If the kind were not recognised, the style checked below would say nothing about the rule.
    ASSERT_EQ(salon.siteKind(), "salon");
    // "kitchen" makes the words suggest the bistro, which is no salon design: the first preset made for
    // salons (fine dining, before the salon preset itself) instead.
    EXPECT_EQ(salon.defaultStyle(), "finedining");

    // With no core set the kind is "generic". There is no kind to contradict the words, so "Fine
    // dining" picks the preset even for a bike repairer.
    AppSpec generic;
    generic.name = "Northside Repairs";
    generic.summary = "Fine dining for your bike";
    ASSERT_EQ(generic.siteKind(), "generic");
    EXPECT_EQ(generic.defaultStyle(), "finedining");
}
