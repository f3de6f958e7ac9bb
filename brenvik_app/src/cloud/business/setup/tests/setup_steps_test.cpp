// The set-up's steps table, where the flow resumes and moves, the legal-form endings of names and the
// draft of a person who has no business yet.

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/setup/setup_draft.h"
#include "brenvik_app/src/cloud/business/setup/setup_names.h"
#include "brenvik_app/src/cloud/business/setup/setup_steps.h"
#include "brenvik_app/src/cloud/business/setup/setup_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Checks free functions that share one table of steps, whose row numbers are what the resuming and
// moving functions return. Most tests run named cases through a single call and trace the case
// name on failure. The draft tests write answers to JSON text and read it back, also from damaged
// text, where a failed read may still have filled some answers.
QStringList stepIds() {
    QStringList ids;
    for (const SetupStep& step : setupSteps())
        ids << step.id;
    return ids;
}

TEST(SetupStepsTable, TwelveStepsInOrderWithSkipOnlyOnTheOptionalOnes) {
    EXPECT_EQ(stepIds(), (QStringList{"type", "name", "details", "place", "hours", "photos", "menu",
                                      "ordering", "tables", "payouts", "website", "done"}));
    QStringList optional;
    QStringList before;
    for (const SetupStep& step : setupSteps()) {
        if (step.optional)
            optional << step.id;
        if (step.beforeBusiness)
            before << step.id;
    }
    EXPECT_EQ(optional, (QStringList{"details", "photos", "menu", "payouts"}));
    EXPECT_EQ(before, (QStringList{"type", "name"}));
    // Twelve rows but 11 counted, which is also the index of done, the last row.
    EXPECT_EQ(countedSetupSteps(), 11);
    EXPECT_EQ(setupStepIndex(QStringLiteral("done")), 11);
    EXPECT_EQ(setupStepIndex(QStringLiteral("nowhere")), -1);
}

TEST(SetupStepsTable, EveryStepHasPersianWordsAndDigitsFollowTheWording) {
    for (const SetupStep& step : setupSteps()) {
        SCOPED_TRACE(step.id.toStdString());
        // A step whose Persian wording is the same as its English fails here, under its own id.
        EXPECT_NE(step.titleIn(QStringLiteral("fa")), step.title);
        EXPECT_NE(step.subtitleIn(QStringLiteral("fa")), step.subtitle);
    }
    EXPECT_EQ(setupSteps()[0].titleIn(QStringLiteral("fa")),
              QString::fromUtf8("چه نوع کسب‌وکاری؟"));
    const QStringList values{QStringLiteral("3"), QStringLiteral("11")};
    EXPECT_EQ(setupWordWith(QStringLiteral("en"), QStringLiteral("Step %1 of %2"), values), "Step 3 of 11");
    EXPECT_EQ(setupWordWith(QStringLiteral("fa"), QStringLiteral("Step %1 of %2"), values),
              QString::fromUtf8("مرحلهٔ 3 از 11"));
    // The digits go with the wording: fa keeps the Latin 3 and 11, faDigits changes them too.
    EXPECT_EQ(setupWordWith(QStringLiteral("faDigits"), QStringLiteral("Step %1 of %2"), values),
              QString::fromUtf8("مرحلهٔ ۳ از ۱۱"));
}

BusinessOverview resumeOverview(QStringList setup, bool bookings) {
    BusinessOverview overview;
    overview.app = 1;
    overview.setup = std::move(setup);
    overview.bookings = bookings;
    return overview;
}

TEST(SetupResume, TheFirstStepNotDoneAfterTheBusinessExists) {
    // Used whole and in pieces: mid(0, 8) is type to ordering and mid(9, 2) is payouts and
    // website, which leaves out tables at index 8 and done at 11.
    const QStringList all = stepIds();
    const struct {
        const char* name;
        QStringList setup;
        bool bookings;
        bool placeKnown;
        const char* expected;
    } cases[] = {
        {"nothing done", {}, false, false, "details"},
        {"before-business steps never count", {"details"}, false, false, "place"},
        {"a known place is passed over", {"details"}, false, true, "hours"},
        {"tables only with bookings",
         {"details", "place", "hours", "photos", "menu", "ordering"},
         true,
         false,
         "tables"},
        {"no bookings: on to payouts",
         {"details", "place", "hours", "photos", "menu", "ordering"},
         false,
         false,
         "payouts"},
        {"a gap earlier comes first", {"details", "place", "photos"}, false, false, "hours"},
        {"everything done", all, true, false, "done"},
        {"everything but done and tables without bookings", all.mid(0, 8) + all.mid(9, 2), false, false,
         "done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Optional steps are stopped at too: with nothing done the answer is details. Otherwise
        // the earliest missing step wins, so with details, place and photos done it is hours,
        // index 4.
        const int index = resumeIndex(resumeOverview(c.setup, c.bookings), c.placeKnown);
        // The result is used as a subscript, so resumeIndex has to give a real row even when
        // nothing is left to do.
        EXPECT_EQ(setupSteps()[index].id, QString::fromLatin1(c.expected));
    }
}

TEST(SetupStepAfter, PassesOverPlaceAndTablesInBothDirections) {
    const auto at = [](const char* id) { return setupStepIndex(QString::fromLatin1(id)); };
    const struct {
        const char* name;
        const char* from;
        int direction;
        bool placeKnown;
        bool bookings;
        // Raw indexes, not clamped: back from type, row 0, is -1 and on from done, row 11, is 12,
        // so a caller has to test for both ends.
        int expected;
    } cases[] = {
        {"plain next", "type", 1, false, false, at("name")},
        {"place when unknown", "details", 1, false, false, at("place")},
        {"place passed over forward", "details", 1, true, false, at("hours")},
        {"place passed over back", "hours", -1, true, false, at("details")},
        {"tables without bookings", "ordering", 1, false, false, at("payouts")},
        {"tables without bookings, back", "payouts", -1, false, false, at("ordering")},
        {"tables with bookings", "ordering", 1, false, true, at("tables")},
        {"before the table", "type", -1, false, false, -1},
        {"after the table", "done", 1, false, false, 12},
        {"before-business steps are not passed over", "details", -1, false, false, at("name")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From ordering, 7, without bookings, a forward move meets tables at 8 and goes on to
        // payouts at 9. Unlike resumeIndex, this can return a step before the business: back from
        // details is name.
        EXPECT_EQ(stepAfter(at(c.from), c.direction, c.placeKnown, c.bookings), c.expected);
    }
}

TEST(SetupNames, LegalFormEndingsComeOff) {
    // Endings come off repeatedly, with the commas and spaces before them, so "Acme, Inc, LLC"
    // leaves Acme. Case does not matter, but an ending has to be a separate word after some name:
    // Limited alone and Foodsltd stay. A full stop is taken along with Ltd but keeps "Limited." in
    // place.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"Olive Foods Ltd.", "Olive Foods"},
        {"  Olive Foods ltd ", "Olive Foods"},
        {"Acme, Inc, LLC", "Acme"},
        {"Acme Corp. Limited", "Acme"},
        {"Big Plc", "Big"},
        {"Law Partners LLP", "Law Partners"},
        {"Widgets Incorporated", "Widgets"},
        {"Mega Corporation", "Mega"},
        {"Limited", "Limited"},
        {"Ltd", "Ltd"},
        {"Limitedly Good", "Limitedly Good"},
        {"Olive Foodsltd", "Olive Foodsltd"},
        {"Olive Limited.", "Olive Limited."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(withoutCompanySuffix(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected));
    }
}

// The draft's key type holds kind, while businessType goes under business_type; the two differ
// here so that a swap would show.
SetupAnswers sampleAnswers() {
    SetupAnswers answers;
    answers.index = 1;
    answers.businessType = QStringLiteral("food");
    answers.kind = QStringLiteral("pizza");
    answers.name = QStringLiteral("Olive Foods Ltd");
    answers.brand = QStringLiteral("Olive");
    answers.company = QStringLiteral("01234567");
    answers.brandEdited = true;
    answers.foodConnectorAllowed = false;
    answers.features[1].on = false;
    return answers;
}

TEST(SetupDraft, WrittenInKeyOrderAndReadBackWhole) {
    const SetupAnswers answers = sampleAnswers();
    const QString text = setupDraftText(answers);
    // The exact text matters because key order does: a read stops at its first bad key, so earlier
    // keys are the ones that survive.
    EXPECT_EQ(
        text.toStdString(),
        R"({"at":1,"business_type":"food","type":"pizza","name":"Olive Foods Ltd","brand":"Olive",)"
        R"("company":"01234567","brand_edited":true,"food_connector_allowed":false,)"
        R"("business_connector_allowed":true,"features":{"collection":true,"delivery":false,"booking":false}})");
    SetupAnswers restored;
    EXPECT_TRUE(restoreSetupDraft(text, restored));
    EXPECT_EQ(restored, answers);
}

TEST(SetupDraft, RestoreStopsAtTheFirstBadKeyKeepingWhatCameBefore) {
    const SetupAnswers fresh;
    const struct {
        const char* name;
        const char* draft;
        bool whole;
        // States only the change from fresh answers; an empty function means that all defaults
        // stay, whether the draft was refused or, as with at 5, read whole.
        std::function<void(SetupAnswers&)> expected;
    } cases[] = {
        {"not JSON", "{at: 1", false, [](SetupAnswers&) {}},
        {"not an object", "[1]", false, [](SetupAnswers&) {}},
        {"only the name step is returned to", R"({"at": 5})", true, [](SetupAnswers&) {}},
        {"at 1 reopens the name", R"({"at": 1})", true, [](SetupAnswers& a) { a.index = 1; }},
        {"a bad key midway", R"({"at": 1, "business_type": "food", "type": 7, "name": "Olive"})", false,
         [](SetupAnswers& a) {
             // The number under type ends the read, so at and business_type stay and the
             // well-formed name after it is not taken.
             a.index = 1;
             a.businessType = QStringLiteral("food");
         }},
        {"features kept only when the whole draft reads",
         R"({"name": "Olive", "brand_edited": "yes", "features": {"booking": true}})", false,
         [](SetupAnswers& a) { a.name = QStringLiteral("Olive"); }},
        {"a stored feature turns one switch, an unknown id nothing",
         R"({"features": {"booking": true, "x": false}})", true,
         [](SetupAnswers& a) { a.features[2].on = true; }},
        {"a connector flag is off only when false",
         R"({"food_connector_allowed": null, "business_connector_allowed": false})", true,
         [](SetupAnswers& a) { a.businessConnectorAllowed = false; }},
        {"a feature that is no flag", R"({"name": "Olive", "features": {"delivery": "off"}})", false,
         [](SetupAnswers& a) { a.name = QStringLiteral("Olive"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new value for each case, since a read sets only some fields and would carry the rest
        // over from the case before.
        SetupAnswers restored;
        // False does not mean untouched: the argument keeps what was read before the bad key.
        EXPECT_EQ(restoreSetupDraft(QString::fromUtf8(c.draft), restored), c.whole);
        SetupAnswers expected = fresh;
        c.expected(expected);
        EXPECT_EQ(restored, expected);
    }
}

} // namespace
} // namespace brenvik
