/*
 * Checks the free functions behind the wizard's texts and rules, from step numbers and stored
 * answers to access choices and shortened errors. The tests call them directly with plain values,
 * without a model or a job. Where a test loops over cases, SCOPED_TRACE adds the current one to
 * the failure message, as the expectation's line is the same for all of them.
 */
#include "harlune_ui/ui/builder/wizard_logic.h"

#include "harlune_ui/ui/builder/staff_assistant_model.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// The step counts from 0 and the shown number is one higher, but held at 4: step 0 shows 1, step 3
// shows 4, and step 4 shows 4 and not 5. An unknown stage such as "odd" counts as the last step.
TEST(WizardLogic, StepNumberAndSubtitleFollowTheStage) {
    struct Case {
        const char* stage;
        int step;
        const char* shown;
    };
    for (const Case& c : {Case{"describe", 0, "1"}, Case{"questions", 1, "2"}, Case{"plan", 2, "3"},
                          Case{"build", 3, "4"}, Case{"done", 4, "4"}, Case{"odd", 4, "4"}}) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(wizardStepNumber(c.stage), c.step);
        EXPECT_EQ(
            wizardSubtitle(c.step),
            QStringLiteral("Step %1 of 4 — the AI works one small piece at a time, so even a small model "
                           "gets it right.")
                .arg(QString::fromLatin1(c.shown)));
    }
}

// An answer is stored as one string, its parts joined by "; " and the free text marked by "Other:
// ". Reading and writing are not exact inverses: "; Pizza; ; " reads as the single pick Pizza and
// is written back as "Pizza".
TEST(WizardLogic, ChoiceAnswersReadAndWriteBothWays) {
    struct Case {
        const char* name;
        QString stored;
        ChoiceAnswer read;
        QString written;
    };
    // The free text may stand anywhere when read but is written last and once: "Other: a; Salads;
    // Other: b" reads as the pick Salads with the text "a, b" and becomes "Salads; Other: a, b".
    const std::vector<Case> cases{
        {"picks and other",
         QStringLiteral("Pizza; Pasta; Other: gluten free"),
         {{QStringLiteral("Pizza"), QStringLiteral("Pasta")}, QStringLiteral("gluten free")},
         QStringLiteral("Pizza; Pasta; Other: gluten free")},
        {"empty", QString(), {{}, QString()}, QString()},
        {"empty parts dropped",
         QStringLiteral("; Pizza; ; "),
         {{QStringLiteral("Pizza")}, QString()},
         QStringLiteral("Pizza")},
        {"two others joined",
         QStringLiteral("Other: a; Salads; Other: b"),
         {{QStringLiteral("Salads")}, QStringLiteral("a, b")},
         QStringLiteral("Salads; Other: a, b")},
        {"only other",
         QStringLiteral("Other: vegan"),
         {{}, QStringLiteral("vegan")},
         QStringLiteral("Other: vegan")},
        {"emoji and rtl",
         QStringLiteral("🍕; کباب"),
         {{QStringLiteral("🍕"), QStringLiteral("کباب")}, QString()},
         QStringLiteral("🍕; کباب")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readChoiceAnswer(c.stored), c.read);
        // Writes from the expected value and not from what the reader returned, so a reading
        // mistake does not show up as a writing one too.
        EXPECT_EQ(writeChoiceAnswer(c.read), c.written);
    }
    // The other text is trimmed, and a blank one is left out.
    EXPECT_EQ(writeChoiceAnswer({{QStringLiteral("A")}, QStringLiteral("  x  ")}),
              QStringLiteral("A; Other: x"));
    EXPECT_EQ(writeChoiceAnswer({{QStringLiteral("A")}, QStringLiteral("   ")}), QStringLiteral("A"));
}

TEST(WizardLogic, ARequestNeedsTenCharactersAfterTrimming) {
    // This string is 13 characters long but only 9 after trimming, so counting the blanks would
    // let it pass.
    EXPECT_FALSE(requestReady(QStringLiteral("  123456789  ")));
    EXPECT_TRUE(requestReady(QStringLiteral("  1234567890  ")));
    EXPECT_FALSE(requestReady(QString()));
}

// Leaves access and fields at their defaults; a test adds just those it is about.
TableSpec table(std::string id, std::string title, bool single = false) {
    TableSpec t;
    t.id = std::move(id);
    t.title = std::move(title);
    t.single = single;
    return t;
}

TEST(WizardLogic, TablesThatNeedTheOwnersRealCount) {
    AppSpec plan;
    TableSpec bookings = table("bookings", "Bookings");
    bookings.access = Access{.see = false, .add = true};
    FieldSpec link;
    link.id = "court";
    link.type = "link";
    link.link = "pitches";
    bookings.fields.push_back(link);
    // Orders has the same access and the same type of link as bookings, yet its target stays out
    // of the result. Access and link type alone therefore do not make a linked table count.
    TableSpec orders = table("orders", "Orders");
    orders.access = Access{.see = false, .add = true};
    FieldSpec dish;
    dish.id = "dish";
    dish.type = "link";
    dish.link = "menu";
    orders.fields.push_back(dish);
    // The result is compared as a list, so plan order matters. Bookings has to stay at index 5 for
    // the edit further down. The tables are copied in here, so changing the local `bookings` later
    // would not reach the plan.
    plan.tables = {table("staff", "People"),
                   table("dining_tables", "Seating"),
                   table("pitches", "Pitches"),
                   table("menu", "Menu"),
                   table("hours", "Rooms", true),
                   bookings,
                   orders,
                   table("team_members", "Crew"),
                   table("stylistsx", "Stylistsx")};
    // staff by its id; dining tables through "_" read as a space; pitches through the booking link; the
    // menu is linked only from orders; a single-record table never counts; "stylistsx" is not a word match.
    EXPECT_EQ(tablesNeedingCount(plan),
              (QStringList{QStringLiteral("staff"), QStringLiteral("dining_tables"),
                           QStringLiteral("pitches"), QStringLiteral("team_members")}));
    // Without "add" the booking table links nothing that counts.
    plan.tables[5].access.add = false;
    EXPECT_FALSE(tablesNeedingCount(plan).contains(QStringLiteral("pitches")));
}

// The round trip can hold for all four indexes only if each has its own pair of flags. The ends
// are also fixed by value: 0 allows neither seeing nor adding, 3 allows both.
TEST(WizardLogic, AccessChoicesRoundTrip) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(accessIndex(accessAt(i)), i);
    EXPECT_EQ(accessAt(0), (Access{false, false}));
    EXPECT_EQ(accessAt(3), (Access{true, true}));
}

// The limit counts the characters kept, without the ellipsis: 140 stay untouched, while 141 become
// the first 140 plus "…", again 141 in all.
TEST(WizardLogic, NotesAreCutAtTheirLimit) {
    const QString exact(140, QLatin1Char('a'));
    EXPECT_EQ(cutText(exact, 140), exact);
    EXPECT_EQ(cutText(exact + QLatin1Char('b'), 140), exact + QStringLiteral("…"));
}

// A colon after the word Error is not enough. "Bad Error: x" stays whole, so the name to remove
// must be a single word at the very start.
TEST(WizardLogic, AFailureLosesOnlyALeadingErrorName) {
    struct Case {
        QString given;
        QString shown;
    };
    for (const Case& c :
         {Case{QStringLiteral("StateError: The app is gone."), QStringLiteral("The app is gone.")},
          Case{QStringLiteral("Exception: Busy."), QStringLiteral("Busy.")},
          Case{QStringLiteral("Bad Error: x"), QStringLiteral("Bad Error: x")},
          Case{QStringLiteral("Plain sentence."), QStringLiteral("Plain sentence.")}}) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(withoutErrorName(c.given), c.shown);
    }
}

} // namespace
} // namespace harlune::ui
