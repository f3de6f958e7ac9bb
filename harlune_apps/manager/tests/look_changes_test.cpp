/*
 * Checks how an owner's request and a model's answer turn into a changed AppSpec, and how a style
 * chosen directly is stored. The ChangeLook tests need no database: LookModel plays the scripted
 * answers, changed() runs AppBuilder::changeLook to its end, and the checks read the preset, theme
 * and site settings of the returned spec. The SetStyleTest cases go through the manager and
 * database of ManagerFixture and read the saved row back. Scripted replies are used up in order
 * and an ask without one throws, so the number queued also limits how often the model may be
 * asked.
 */
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/look_changes.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_choice.h"
#include "harlune_model/apps/look/look_words.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// A model that answers from a script and keeps every prompt it was sent.
struct LookModel {
    std::deque<QString> replies;
    std::vector<QList<ChatMessage>> asked;

    // The returned function captures this, so the LookModel must outlive it. The prompt is
    // recorded before the check for a reply, so an ask that throws is still counted in asked.
    AskFunction ask() {
        return [this](QList<ChatMessage> messages, bool, std::optional<QString>) -> QCoro::Task<QString> {
            asked.push_back(messages);
            if (replies.empty())
                throw std::runtime_error("no scripted reply left");
            QString reply = replies.front();
            replies.pop_front();
            co_return reply;
        };
    }
};

// The style comes first in the site settings and the extra ones follow in the order given. An
// empty theme means the site has no accent of its own and shows the preset's.
AppSpec lookSpec(const std::string& style, const std::string& theme = {}, SiteSettings more = {}) {
    AppSpec spec;
    spec.name = "Rose Cafe";
    spec.summary = "Coffee and cake";
    spec.theme = theme;
    spec.site = {{"style", style}};
    spec.site.insert(spec.site.end(), more.begin(), more.end());
    return spec;
}

std::string siteOf(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? *value : std::string("<none>");
}

// The mode has no site setting of its own: it is parsed out of the "design" text, which holds
// parts such as "corners=round". An empty result means no mode is set and the preset decides.
std::string modeOf(const AppSpec& spec) {
    const std::string* design = spec.siteValue("design");
    return DesignChoice::parse(design ? std::optional<std::string_view>(*design) : std::nullopt).mode;
}

// Exceptions thrown inside changeLook come out of this call, which the refusal and model error
// tests depend on.
AppSpec changed(LookModel& model, const AppSpec& spec, const char* request) {
    return runTask(AppBuilder::changeLook(model.ask(), spec, QString::fromUtf8(request)));
}

// Takes the last message of the first ask, so later attempts are not looked at. At least one ask
// must have been made.
QString promptOf(const LookModel& model) {
    return model.asked.front().back().content();
}

// Compares the whole prompt, so a change to any of its fixed wording has to be repeated here.
TEST(ChangeLook, PromptGivesTheRulesTheSiteItsLookAndThePresetsWordForWord) {
    LookModel model;
    model.replies.push_back(QStringLiteral(R"({"preset":"cafe","accent":"","why":"Kept."})"));
    // Each setting should surface in the prompt: cuisine as "food: Italian", hero_height as "now
    // short", and the design part as "corners round". What is left out appears with a default,
    // such as "density cosy" or a cover focus of "now center".
    const AppSpec spec = lookSpec(
        "cafe", "#7A3B1F", {{"cuisine", "Italian"}, {"hero_height", "short"}, {"design", "corners=round"}});
    changed(model, spec, "make it calmer");

    // One good answer must be enough. The check stops the test on failure because promptOf needs a
    // recorded ask.
    ASSERT_EQ(model.asked.size(), 1u);
    // The sentences are spelled out, while the font pair, the preset list and the font names come
    // from the style functions. Editing those tables therefore does not break this test, but
    // changing their place in the prompt does.
    const QString expected =
        QStringLiteral(
            "Website design rules (follow them whenever you change how a website looks):\n1. Pick ONE preset "
            "that matches the brand: the kind of business, its cuisine or trade, and the mood the owner asks "
            "for. Presets are complete, tested designs.\n2. Adjust only within the tokens: accent (one main "
            "colour), mode (light/dark), corners (sharp/soft/round), density (compact/cosy/airy), fonts (a "
            "font "
            "pair from the list). Never invent colours, fonts, gradients, shadows or CSS.\n3. Readability "
            "first: every text keeps WCAG AA contrast (4.5:1). An owner's colour is kept but made a little "
            "darker or lighter when needed; say so.\n4. At most two fonts (the pair). One accent colour; "
            "everything else is neutral.\n5. Generous whitespace and consistent spacing from the scale; "
            "content "
            "in one aligned column on phones, max-width containers on wide screens.\n6. Real photos over "
            "decoration: a strong cover photo, dish photos on the menu, no clutter, no garish gradients or "
            "effects.\n7. The menu stays easy to read: clear sections, prices lined up on the right.\n8. One "
            "clear call to action (Order / Book) in the cover and the top bar.\n9. The owner's explicit "
            "wishes "
            "win (a colour, dark, a font style), kept accessible.\n10. Change the look only when the owner "
            "asks; then explain your choice in one short sentence.\n\nThe website: \"Rose Cafe\" (Coffee and "
            "cake); a cafe business, food: Italian.\nIts look now: preset \"cafe\", accent #7A3B1F, mode "
            "light, "
            "corners round, density cosy, fonts \"") +
        QString::fromStdString(SiteStyle::byId("cafe").fonts->id) +
        QStringLiteral("\".\nPresets (style ids), best for this business first:\n") +
        QString::fromStdString(describePresets("cafe")) + QStringLiteral("\nFont pairs: ") +
        QString::fromStdString(fontNames()) +
        QStringLiteral(
            ".\nThe owner wants: \"make it calmer\"\nIf they name a colour, \"accent\" must be that colour "
            "(e.g. "
            "gold #C9A227). If they don't, \"accent\" is \"\" (the preset's own) unless they want to keep "
            "theirs "
            "(#7A3B1F).\nKeep \"mode\", \"corners\", \"density\" and \"fonts\" as they are unless asked "
            "(\"\" = "
            "the preset's own).\nThe cover photo at the top of the home page: \"cover_height\" is \"short\", "
            "\"medium\" or \"tall\" (now short); \"cover_focus\" which part of the photo shows: \"top\", "
            "\"center\" or \"bottom\" (now center); \"cover_shade\" how dark it is under the words on it: "
            "\"light\", \"normal\" or \"strong\" (now normal). Change them only if asked.\nJSON: "
            "{\"preset\":\"one of the style ids\",\"accent\":\"#rrggbb or empty\",\"mode\":\"light|dark|\","
            "\"corners\":\"sharp|soft|round|\",\"density\":\"compact|cosy|airy|\",\"fonts\":\"a font pair id "
            "or "
            "empty\",\"cover_height\":\"\u2026\",\"cover_focus\":\"\u2026\",\"cover_shade\":\"\u2026\","
            "\"why\":"
            "\"one short sentence for the owner\"}");
    EXPECT_EQ(promptOf(model), expected);
}

// The "warm" style is retired, so the prompt offers "cafe" as the present look and says it is only
// the closest one. The spec also has gaps to fill: without a summary the brackets hold the kind of
// business, without a theme the accent to keep is "(none)", and without hero_height the cover
// counts as tall.
TEST(ChangeLook, PromptOfARetiredPresetNamesItsNewerDesign) {
    LookModel model;
    model.replies.push_back(QStringLiteral(R"({"preset":"cafe"})"));
    AppSpec spec = lookSpec("warm");
    spec.summary.clear();
    changed(model, spec, "warmer");
    const QString prompt = promptOf(model);
    EXPECT_TRUE(prompt.contains(QStringLiteral("\nThe website: \"Rose Cafe\" (cafe); a cafe business.\n")));
    EXPECT_TRUE(
        prompt.contains(QStringLiteral("Its look now: preset \"cafe\" (closest to its old look), accent ")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("unless they want to keep theirs (none).")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("\"tall\" (now tall);")));
}

// Unreadable answers do not end in an error: after the third one the preset is worked out from the
// request alone.
TEST(ChangeLook, ModelThatNeverAnswersWellLeavesItToTheOwnersWords) {
    struct Case {
        const char* name;
        std::string style;
        const char* request;
    };
    const std::vector<Case> cases{
        {"mood words pick the preset", "clean", "make it elegant and luxurious"},
        {"no mood keeps the preset in force", "studio", "change the look"},
        {"no mood on a retired preset takes the default", "warm", "change the look"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookModel model;
        // Exactly three replies are queued. A fourth ask would throw from the script, and fewer
        // asks would fail the count below.
        for (int i = 0; i < 3; ++i)
            model.replies.push_back(QStringLiteral("not json at all"));
        const AppSpec spec = lookSpec(c.style);
        const AppSpec result = changed(model, spec, c.request);
        EXPECT_EQ(model.asked.size(), 3u);
        // Repeats the expected order of choice: a preset picked from the mood words, else the
        // current one, else the site's default when the current one is retired. For "change the
        // look", "studio" therefore stays "studio", while "warm" gives way to defaultStyle().
        const std::optional<StylePick> pick = pickStyle(c.request, c.style, spec.siteKind());
        std::string expected = c.style;
        if (pick)
            expected = pick->preset;
        else if (SiteStyle::byId(c.style).legacy)
            expected = spec.defaultStyle();
        EXPECT_EQ(result.style(), expected);
    }
}

// An exception from the ask is not treated as a bad answer, so there is no falling back to the
// owner's words: it leaves changeLook with its type intact.
TEST(ChangeLook, ModelErrorsOtherThanBadAnswersReachTheCaller) {
    LookModel model; // no replies: the ask itself throws
    EXPECT_THROW(changed(model, lookSpec("clean"), "darker"), std::runtime_error);
}

// Each case starts on the light preset "clean". A mode is kept only where it differs from the
// preset's own brightness: "make it bright" with "midnight" stores "light", while "dark please"
// with "midnight" and a "light" answer stores no mode, since the preset is dark already.
TEST(ChangeLook, DarkAndLightWishesCorrectTheModel) {
    struct Case {
        const char* name;
        const char* request;
        const char* answer;
        // Whether the resulting preset is dark by itself. The mode below is the override on top of
        // it, empty when there is none.
        bool darkPreset;
        std::string mode;
    };
    const std::vector<Case> cases{
        {"a dark wish moves a light preset to a dark one", "make it dark", R"({"preset":"clean","mode":""})",
         true, ""},
        {"not dark is no dark wish", "not dark please", R"({"preset":"clean","mode":""})", false, ""},
        {"a dark wish on a dark preset drops a light mode", "dark please",
         R"({"preset":"midnight","mode":"light"})", true, ""},
        {"a light wish on a light preset drops a dark mode", "a light background",
         R"({"preset":"clean","mode":"dark"})", false, ""},
        {"a light wish on a dark preset asks for light", "make it bright", R"({"preset":"midnight"})", true,
         "light"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookModel model;
        model.replies.push_back(QString::fromUtf8(c.answer));
        const AppSpec result = changed(model, lookSpec("clean"), c.request);
        // Looks at the dark flag and not at a preset id, so the test does not depend on which dark
        // preset is picked.
        EXPECT_EQ(SiteStyle::byId(result.style()).dark, c.darkPreset) << result.style();
        EXPECT_EQ(modeOf(result), c.mode);
    }
}

TEST(ChangeLook, DarkWishWithoutADarkPresetAsksForDarkMode) {
    // The owner's moods outweigh the dark presets, so the words pick a light preset: the mode goes dark.
    const char* request = "dark but fresh, healthy and green";
    // The two ASSERT lines guard the premise of the test. If the ranking of moods changed so that
    // this request picked a dark preset, the test would stop here and not fail later for a
    // misleading reason.
    const std::optional<StylePick> pick = pickStyle(request, "clean", lookSpec("clean").siteKind());
    ASSERT_TRUE(pick);
    ASSERT_FALSE(SiteStyle::byId(pick->preset).dark);
    LookModel model;
    model.replies.push_back(QStringLiteral(R"({"preset":"studio","mode":""})"));
    const AppSpec result = changed(model, lookSpec("clean"), request);
    // The model's preset stands even though it is light, and the wish is met through the mode
    // alone.
    EXPECT_EQ(result.style(), "studio");
    EXPECT_EQ(modeOf(result), "dark");
}

// The order is a colour written in the request, then a colour word, then the model's answer. With
// "use #1a5c3a" in the request and "#112233" from the model, the theme becomes "#1A5C3A". An
// accent that merely repeats the old one does not follow the site to a new preset, so the theme is
// emptied. An empty accent keeps "#7A3B1F" while the preset stays "cafe", but clears it on a move
// to "clean".
TEST(ChangeLook, AccentFollowsTheOwnersWordsBeforeTheModel) {
    struct Case {
        const char* name;
        std::string style;
        std::string theme;
        const char* request;
        // A std::string, unlike the request, because one case builds its answer from the accent of
        // the "cafe" preset at run time.
        std::string answer;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"a written colour wins and is stored in capitals", "clean", "", "use #1a5c3a for the buttons",
         R"({"preset":"clean","accent":"#112233"})", "#1A5C3A"},
        {"a colour word wins over the model", "clean", "", "make it navy",
         R"({"preset":"clean","accent":"#112233"})", "#1E3A8A"},
        {"the old accent repeated with a new preset gives the preset's own", "cafe", "#7A3B1F", "more modern",
         R"({"preset":"clean","accent":"#7a3b1f"})", ""},
        {"the old preset's own accent repeated with a new preset gives the new one's", "cafe", "",
         "more modern", R"({"preset":"clean","accent":")" + SiteStyle::byId("cafe").accent + "\"}", ""},
        {"the model's colour is taken", "clean", "", "more serious",
         R"({"preset":"clean","accent":"#1e3a8a"})", "#1E3A8A"},
        {"no colour on the same preset keeps the theme", "cafe", "#7A3B1F", "more airy",
         R"({"preset":"cafe","accent":""})", "#7A3B1F"},
        {"no colour on a new preset gives its own", "cafe", "#7A3B1F", "more airy",
         R"({"preset":"clean","accent":""})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookModel model;
        model.replies.push_back(QString::fromStdString(c.answer));
        const AppSpec result = changed(model, lookSpec(c.style, c.theme), c.request);
        EXPECT_EQ(result.theme, c.expected);
    }
}

// The answer's cover_height and cover_shade end up in the site settings hero_height and
// hero_shade. "STRONG" is stored as "strong", while "Huge" is no known height and leaves "short"
// alone. The default "normal" is skipped when hero_shade is absent, but it does replace a stored
// "strong", since otherwise the owner could not get back to it.
TEST(ChangeLook, CoverSettingsTakeOnlyKnownValuesAndNoDefaultsIntoASiteThatHadNone) {
    struct Case {
        const char* name;
        SiteSettings site;
        const char* answer;
        std::string height, shade;
    };
    const std::vector<Case> cases{
        {"a height outside the three values leaves it",
         {{"hero_height", "short"}},
         R"({"preset":"clean","cover_height":"Huge"})",
         "short",
         "<none>"},
        {"values are taken in any case",
         {},
         R"({"preset":"clean","cover_height":"Medium","cover_shade":"STRONG"})",
         "medium",
         "strong"},
        {"a default is not written into a site without it",
         {},
         R"({"preset":"clean","cover_shade":"normal"})",
         "<none>",
         "<none>"},
        {"a default replaces a set value",
         {{"hero_shade", "strong"}},
         R"({"preset":"clean","cover_shade":"normal"})",
         "<none>",
         "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookModel model;
        model.replies.push_back(QString::fromUtf8(c.answer));
        const AppSpec result = changed(model, lookSpec("clean", "", c.site), "change the cover");
        EXPECT_EQ(siteOf(result, "hero_height"), c.height);
        EXPECT_EQ(siteOf(result, "hero_shade"), c.shade);
    }
}

// The model's answer is fine here, and it is the finished spec that gets refused. A site with a
// logo needs a business name, and "My app" does not count as one.
TEST(ChangeLook, UnreadableResultIsRefusedWithTheChecksSentences) {
    LookModel model;
    model.replies.push_back(QStringLiteral(R"({"preset":"clean"})"));
    AppSpec spec = lookSpec("clean", "", {{"logo", "/files/abc123.png"}});
    spec.name = "My app";
    try {
        changed(model, spec, "simpler");
        FAIL() << "no refusal";
    } catch (const BuildError& error) {
        // The message is compared in full because it is the sentence the caller gets to see.
        EXPECT_EQ(error.message(),
                  QStringLiteral("The logo has no words for screen readers: give the business a name."));
    }
}

// Picks a style through the manager, with no request text involved, and checks what reaches the
// apps row.
class SetStyleTest : public ManagerFixture {
protected:
    // Stores the given spec in full, where the fixture's own default would write a bare layout
    // that holds only the name.
    qint64 addLayout(const AppSpec& spec) {
        return addApp(QString::fromStdString(spec.name), firstPort, QStringLiteral("stopped"),
                      QString::fromStdString(spec.toJson().dump()));
    }
    // Reads the row again through the manager, so the checks see what was saved. The app must
    // exist, as the result is used unchecked.
    AppSpec stored(qint64 id) { return manager->app(id)->spec(); }
};

TEST_F(SetStyleTest, StoresThePresetAndColourOrThePresetsOwn) {
    struct Case {
        const char* name;
        std::optional<QString> accent;
        std::string theme;
    };
    const std::vector<Case> cases{
        {"a colour given is stored in capitals", QStringLiteral("#1a5c3a"), "#1A5C3A"},
        {"no colour returns to the preset's own", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new app that already has its own colour. The second case can then show
        // that passing no accent clears "#7A3B1F" and does not just leave an empty theme empty.
        const qint64 id = addLayout(lookSpec("cafe", "#7A3B1F"));
        runTask(manager->setStyle(id, QStringLiteral("clean"), c.accent));
        const AppSpec after = stored(id);
        EXPECT_EQ(after.style(), "clean");
        EXPECT_EQ(after.theme, c.theme);
    }
    // Covers both cases at once: choosing a style directly must not ask the model.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SetStyleTest, RefusalsSaveNothing) {
    AppSpec nameless = lookSpec("cafe", "#7A3B1F", {{"logo", "/files/abc123.png"}});
    nameless.name = "My app";
    const qint64 id = addLayout(nameless);
    // Keeps the raw text of the spec column, so even a save that only rearranged the same layout
    // would be noticed.
    const QString before = QString::fromStdString(manager->app(id)->row.at("spec").get<std::string>());
    EXPECT_THROW(runTask(manager->setStyle(id, QStringLiteral("clean"), std::nullopt)), BuildError);
    EXPECT_EQ(QString::fromStdString(manager->app(id)->row.at("spec").get<std::string>()), before);
    // An unknown app is reported with another error type than a refused layout. The database holds
    // a single app here, so id + 100 matches no row.
    EXPECT_THROW(runTask(manager->setStyle(id + 100, QStringLiteral("clean"), std::nullopt)), AppStateError);
}

} // namespace
} // namespace harlune::testing
