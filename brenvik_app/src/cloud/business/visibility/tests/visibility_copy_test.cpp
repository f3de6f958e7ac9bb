/*
 * Checks how VisibilityCopy::forCheck turns the id of a visibility check into the title, problem
 * and action shown to the owner. The tests go through visibilityCopyOf, which wraps an id in a
 * small check object and uses English unless told otherwise. Some rows are compared word for word,
 * then the whole id list is checked for distinct wording in English and Persian. Ids that start
 * with "ai_" are tested separately, since their sentences are built around an assistant's name.
 * The last test covers ids that match nothing and end in the generic wording.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_copy.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"

#include <gtest/gtest.h>

#include <set>

namespace brenvik {
namespace {

// One wording object per language, shared by the tests and only read. The English one is also the
// default argument of visibilityCopyOf, so it has to be declared before that function.
const AppLocalizationsEn kCopyEnglish;
const AppLocalizationsFa kCopyPersian;
const AppLocalizationsFaDigits kCopyPersianDigits;

// The id is taken as Json rather than as text so that a test can also pass a null id. A check with
// no id at all can't be made this way; the last test builds that one by hand.
VisibilityCopy visibilityCopyOf(const Json& id, const AppLocalizations& wording = kCopyEnglish) {
    return VisibilityCopy::forCheck(Json{{"id", id}, {"status", "needs_attention"}}, wording);
}

// Each id may stand here once: the test below compares the number of distinct titles with the
// length of this array, so a repeated id would fail it. The "ai_" ids are left out because unknown
// ones share a title on purpose.
const char* const kVisibilityCheckIds[] = {"indexed",
                                           "title",
                                           "consistent_phone",
                                           "consistent_hours",
                                           "consistent_name",
                                           "consistent_address",
                                           "menu",
                                           "cuisine",
                                           "hours",
                                           "photos",
                                           "website",
                                           "reachable",
                                           "https",
                                           "redirect_https",
                                           "meta_description",
                                           "single_h1",
                                           "canonical",
                                           "open_graph",
                                           "viewport",
                                           "noindex",
                                           "json_ld_valid",
                                           "restaurant_schema",
                                           "menu_schema",
                                           "opening_hours",
                                           "address",
                                           "telephone",
                                           "serves_cuisine",
                                           "robots_txt",
                                           "robots_blocks_all",
                                           "robots_allows_crawl",
                                           "sitemap",
                                           "llms_txt",
                                           "discovery",
                                           "crawlable_menu",
                                           "google_connected",
                                           "google_verified",
                                           "google_website",
                                           "google_order",
                                           "google_listing",
                                           "pagespeed_performance",
                                           "pagespeed_seo"};

// Pins the exact English wording for a handful of ids, so a change to one of these sentences has
// to be made here as well.
TEST(VisibilityCopy, TableRows) {
    struct Row {
        const char* id;
        const char* title;
        const char* problem;
        const char* action;
    };
    const Row rows[] = {
        {"indexed", "Google can find your site", "We could not confirm your site appears in Google search.",
         "Check search visibility"},
        {"consistent_phone", "Phone number matches your profile",
         "Your website shows a different phone number from your Brenvik profile.", "Check phone number"},
        {"json_ld_valid", "Search engines can read your business details",
         "Search engines could not read your website’s business details.", "Check business details"},
        {"opening_hours", "Your website shows opening hours",
         "We couldn’t find opening hours on your website.", "Add opening hours"},
        {"pagespeed_seo", "Your mobile site is ready for search",
         "Your mobile website needs changes to help search engines read it.", "Check mobile website"},
    };
    // The expected texts hold typographic apostrophes as UTF-8 bytes, hence the decoding with
    // fromUtf8 before they are compared. The id is added to each failure because all rows share
    // these three lines.
    for (const Row& row : rows) {
        const VisibilityCopy copy = visibilityCopyOf(row.id);
        EXPECT_EQ(copy.title, QString::fromUtf8(row.title)) << row.id;
        EXPECT_EQ(copy.problem, QString::fromUtf8(row.problem)) << row.id;
        EXPECT_EQ(copy.action, QString::fromUtf8(row.action)) << row.id;
    }
}

// An id without its own entry gets the generic wording, so comparing with the copy of an invented
// id shows whether an entry exists.
TEST(VisibilityCopy, EveryIdHasItsOwnTitleAndProblemInBothWordings) {
    const VisibilityCopy generic = visibilityCopyOf("no_such_check");
    const VisibilityCopy genericFa = visibilityCopyOf("no_such_check", kCopyPersian);
    std::set<QString> titles, problems, persianTitles;
    for (const char* id : kVisibilityCheckIds) {
        const VisibilityCopy english = visibilityCopyOf(id);
        const VisibilityCopy persian = visibilityCopyOf(id, kCopyPersian);
        EXPECT_NE(english.title, generic.title) << id;
        EXPECT_NE(persian.title, genericFa.title) << id;
        // A Persian title equal to the English one would mean that the text was left untranslated.
        EXPECT_NE(persian.title, english.title) << id;
        EXPECT_NE(persian.action, english.action) << id;
        // The Persian problem is only required to have some text; unlike the English problems it
        // is not checked for being distinct.
        EXPECT_FALSE(persian.problem.isEmpty()) << id;
        // Titles and problems go into sets, where equal texts collapse into one. Actions are not
        // collected, so two checks may share the same action.
        titles.insert(english.title);
        problems.insert(english.problem);
        persianTitles.insert(persian.title);
    }
    // If two ids had the same title, the set would be one smaller than the array. The failure then
    // shows the two sizes but not which ids collide.
    EXPECT_EQ(titles.size(), std::size(kVisibilityCheckIds));
    EXPECT_EQ(problems.size(), std::size(kVisibilityCheckIds));
    EXPECT_EQ(persianTitles.size(), std::size(kVisibilityCheckIds));
}

TEST(VisibilityCopy, AssistantCrawlers) {
    // Known crawlers get their product's name. "ai_other", the unlisted "ai_newbot2" and the bare
    // prefix "ai_" all become "An assistant", so a crawler added later still reads as a proper
    // sentence instead of showing its id.
    const std::pair<const char*, QString> cases[] = {
        {"ai_gptbot", QStringLiteral("ChatGPT")},
        {"ai_oai_searchbot", QStringLiteral("ChatGPT search")},
        {"ai_claudebot", QStringLiteral("Claude")},
        {"ai_perplexitybot", QStringLiteral("Perplexity")},
        {"ai_google_extended", QStringLiteral("Google’s AI assistants")},
        {"ai_other", QStringLiteral("An assistant")},
        {"ai_newbot2", QStringLiteral("An assistant")},
        {"ai_", QStringLiteral("An assistant")},
    };
    // The name is placed at the start of the title but in the middle of the problem, while the
    // action stays the same for every crawler. For "ai_claudebot" the title is "Claude can read
    // your website".
    for (const auto& [id, name] : cases) {
        const VisibilityCopy copy = visibilityCopyOf(id);
        EXPECT_EQ(copy.title, name + QStringLiteral(" can read your website")) << id;
        EXPECT_EQ(copy.problem,
                  QStringLiteral("Your website is blocking ") + name + QStringLiteral(" from reading it."))
            << id;
        EXPECT_EQ(copy.action, QStringLiteral("Check assistant access")) << id;
    }
}

TEST(VisibilityCopy, PersianKeepsAssistantNamesAsTheyAre) {
    // The casts give both list elements the same pointer type; without them the braced list would
    // mix two classes and the loop would not compile.
    for (const AppLocalizations* wording : {static_cast<const AppLocalizations*>(&kCopyPersian),
                                            static_cast<const AppLocalizations*>(&kCopyPersianDigits)}) {
        const VisibilityCopy claude = visibilityCopyOf("ai_claudebot", *wording);
        // The mark keeps the sentence right to left although it opens with the name.
        EXPECT_TRUE(claude.title.startsWith(QStringLiteral("\u200FClaude "))) << claude.title.toStdString();
        EXPECT_TRUE(claude.problem.contains(QStringLiteral("Claude"))) << claude.problem.toStdString();
        // U+E000 and U+E001 are private-use characters with no agreed glyph, so neither should
        // reach the text on screen.
        EXPECT_FALSE(claude.title.contains(u'\uE000'));
        EXPECT_FALSE(claude.problem.contains(u'\uE001'));
        // This name is part brand, part ordinary word: "ChatGPT" stays in Latin letters while
        // "search" must not be left in English.
        const VisibilityCopy search = visibilityCopyOf("ai_oai_searchbot", *wording);
        EXPECT_TRUE(search.title.contains(QStringLiteral("ChatGPT")));
        EXPECT_FALSE(search.title.contains(QStringLiteral("search")));
        // The generic "An assistant" is no brand, so it has to differ from the English title.
        EXPECT_NE(visibilityCopyOf("ai_other", *wording).title, visibilityCopyOf("ai_other").title);
    }
}

TEST(VisibilityCopy, CapitalsAndMissingIdsFallBack) {
    // Ids are matched by exact case and as a whole: "Indexed" does not find "indexed", and
    // "AI_GPTBOT" does not count as a crawler. Json() is a null value, which must not throw when
    // the id is read.
    const std::pair<Json, const char*> cases[] = {
        {Json("AI_GPTBOT"), "capital crawler id"},
        {Json("Indexed"), "capital table id"},
        {Json(""), "empty id"},
        {Json(), "null id"},
        {Json("<b>indexed</b>"), "markup"},
    };
    for (const auto& [id, why] : cases) {
        const VisibilityCopy copy = visibilityCopyOf(id);
        EXPECT_EQ(copy.title, QStringLiteral("Website check")) << why;
        EXPECT_EQ(copy.problem, QStringLiteral("Review your website settings to improve this check.")) << why;
        EXPECT_EQ(copy.action, QStringLiteral("Check website settings")) << why;
    }
    // Here the check has no "id" key at all, and below it is an array instead of an object. Both
    // end in the same generic title.
    EXPECT_EQ(VisibilityCopy::forCheck(Json{{"status", "complete"}}, kCopyEnglish).title,
              QStringLiteral("Website check"));
    EXPECT_EQ(VisibilityCopy::forCheck(Json::array(), kCopyEnglish).title, QStringLiteral("Website check"));
}

} // namespace
} // namespace brenvik
