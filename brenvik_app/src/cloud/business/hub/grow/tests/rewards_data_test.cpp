/*
 * Follows loyalty and budget settings from JSON into C++ values, on to dialog fields and list
 * rows, and back from typed text to values and a JSON body. Reading JSON is lenient: a wrong shape
 * turns into a default, so no error comes back. Reading typed text is strict: the loyalty dialog
 * answers with the key of a problem, and the budget cap with an empty optional. Amounts are whole
 * pence in the values and pounds in the fields, so 450 and "4.50" are the same reward.
 */
#include "brenvik_app/src/cloud/business/hub/grow/budget_section.h"
#include "brenvik_app/src/cloud/business/hub/grow/loyalty_section.h"
#include "brenvik_app/src/cloud/business/hub/grow/rewards_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Each field falls back on its own, so one bad value does not spoil the rest. Text "5" is not read
// as a number and gives 0, 299.9 is cut to 299, and a null expiry gives the default of 90 days.
// `active` turns off on a real false alone; "no" and null leave it on. A numeric place id becomes
// text.
TEST(LoyaltyProgrammeReading, WrongShapesReadAsTheirDefaults) {
    const struct {
        const char* name;
        Json json;
        LoyaltyProgramme expected;
    } cases[] = {
        {"not an object", Json::array({1, 2}), LoyaltyProgramme{}},
        {"empty", Json::object(), LoyaltyProgramme{}},
        {"every field",
         Json{{"place_id", "p1"},
              {"text", "Every 5"},
              {"terms", "T"},
              {"every_orders", 5},
              {"reward_pence", 300},
              {"min_order_pence", 1000},
              {"reward_expiry_days", 30},
              {"active", false}},
         LoyaltyProgramme{"p1", "Every 5", "T", 5, 300, 1000, 30, false}},
        {"numbers as text and fractions",
         Json{{"place_id", 42},
              {"every_orders", "5"},
              {"reward_pence", 299.9},
              {"reward_expiry_days", nullptr},
              {"active", "no"}},
         LoyaltyProgramme{"42", "", "", 0, 299, 0, 90, true}},
        {"active null stays on", Json{{"active", nullptr}}, LoyaltyProgramme{}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(LoyaltyProgramme::fromJson(item.json), item.expected) << item.name;
}

// The dump is compared as a string, so changing the order in which keys are added breaks this
// test. Empty terms are left out of the body, and the place id and the summary text are not sent
// even when they are filled.
TEST(LoyaltyProgrammeReading, TheBodyKeepsItsKeyOrderAndSendsTermsOnlyWhenThereAreSome) {
    LoyaltyProgramme programme{"p1", "summary", "", 5, 300, 0, 90, true};
    EXPECT_EQ(programme.toJson().dump(), R"({"every_orders":5,"reward_pence":300,"min_order_pence":0,)"
                                         R"("reward_expiry_days":90,"active":true})");
    programme.terms = "Not on Sundays.";
    EXPECT_EQ(programme.toJson()["terms"], "Not on Sundays.");
    EXPECT_FALSE(programme.toJson().contains("place_id"));
    EXPECT_FALSE(programme.toJson().contains("text"));
}

// A null programme gives the suggested start of 5 orders, £3.00 and 90 days, switched on. An
// existing one fills the fields from its own values, with pence padded to two places: 1005 becomes
// "10.05".
TEST(LoyaltyDialog, ItStartsFromTheProgrammeOrTheSuggestion) {
    const LoyaltyDialogFields fresh = loyaltyDialogStart(nullptr);
    EXPECT_EQ(fresh.every, "5");
    EXPECT_EQ(fresh.reward, "3.00");
    EXPECT_EQ(fresh.least, "");
    EXPECT_EQ(fresh.days, "90");
    EXPECT_TRUE(fresh.active);
    const LoyaltyProgramme current{"p1", "", "", 8, 450, 1005, 60, false};
    const LoyaltyDialogFields held = loyaltyDialogStart(&current);
    EXPECT_EQ(held.every, "8");
    EXPECT_EQ(held.reward, "4.50");
    EXPECT_EQ(held.least, "10.05");
    EXPECT_EQ(held.days, "60");
    EXPECT_FALSE(held.active);
}

// Accepted are 2 to 50 orders, a reward above zero and up to £100.00, and 7 to 730 days, with both
// ends of the order and day ranges included. A blank minimum is fine, but "abc" is refused.
// Spaces, a pound sign and Persian digits are read, while a third decimal, as in "3.001", is not.
TEST(LoyaltyDialog, RangesAndRefusals) {
    const struct {
        const char* every;
        const char* reward;
        const char* least;
        const char* days;
        const char* problem;
    } cases[] = {
        {"1", "3.00", "", "90", "everyRange"},
        {"51", "3.00", "", "90", "everyRange"},
        {"", "3.00", "", "90", "everyRange"},
        {"2.5", "3.00", "", "90", "everyRange"},
        {"2", "3.00", "", "90", nullptr},
        {" ۵۰ ", "3.00", "", "90", nullptr},
        {"5", "100.00", "", "90", nullptr},
        {"5", "100.01", "", "90", "rewardRange"},
        {"5", "0", "", "90", "rewardRange"},
        {"5", "£3", "", "90", nullptr},
        {"5", "3.001", "", "90", "rewardRange"},
        {"5", "3.00", "abc", "90", "leastAmount"},
        {"5", "3.00", "  ", "90", nullptr},
        {"5", "3.00", "10.00", "6", "daysRange"},
        {"5", "3.00", "", "731", "daysRange"},
        {"5", "3.00", "", "7", nullptr},
        {"5", "3.00", "", "730", nullptr},
        // The first problem in the dialog's order wins.
        {"1", "0", "abc", "1", "everyRange"},
        {"5", "0", "abc", "1", "rewardRange"},
    };
    for (const auto& item : cases) {
        const LoyaltyDialogFields fields{QString::fromUtf8(item.every), QString::fromUtf8(item.reward),
                                         QString::fromUtf8(item.least), QString::fromUtf8(item.days), true};
        const auto read = readLoyaltyDialog(QStringLiteral("p1"), fields, nullptr);
        const std::string name =
            std::string(item.every) + "/" + item.reward + "/" + item.least + "/" + item.days;
        // A null `problem` marks a row that must be accepted. The type check is an ASSERT because
        // `std::get` on the other alternative would throw.
        if (item.problem) {
            ASSERT_TRUE(std::holds_alternative<QString>(read)) << name;
            EXPECT_EQ(std::get<QString>(read), QString::fromLatin1(item.problem)) << name;
        } else {
            EXPECT_TRUE(std::holds_alternative<LoyaltyProgramme>(read)) << name;
        }
    }
}

// The dialog has no field for terms, so they are carried over from the current programme, while
// the old summary text is dropped. The switch comes from the dialog: it was on and is saved as
// off. "5" pounds becomes 500 pence and the blank minimum becomes 0.
TEST(LoyaltyDialog, ASavedProgrammeKeepsTheTermsAndTheSwitch) {
    const LoyaltyProgramme current{"p1", "old text", "Not on Sundays.", 8, 450, 0, 60, true};
    const auto read =
        readLoyaltyDialog(QStringLiteral("p1"), LoyaltyDialogFields{"10", "5", "", "30", false}, &current);
    ASSERT_TRUE(std::holds_alternative<LoyaltyProgramme>(read));
    EXPECT_EQ(std::get<LoyaltyProgramme>(read),
              (LoyaltyProgramme{"p1", "", "Not on Sundays.", 10, 500, 0, 30, false}));
}

TEST(LoyaltyRows, KitPlacesComeFirstThenPlacesOnlyAProgrammeNames) {
    KitPlace olive;
    olive.placeId = QStringLiteral("olive");
    olive.name = QStringLiteral("Olive");
    KitPlace harbour;
    harbour.placeId = QStringLiteral("harbour");
    harbour.name = QStringLiteral("Harbour");
    // This second entry has the same place id as `olive`. It must not add a row: the place keeps
    // its first position but takes the later name, so the three kit entries and two programmes
    // make three rows.
    KitPlace renamed = olive;
    renamed.name = QStringLiteral("Olive Kitchen");
    const std::vector<LoyaltyProgramme> programmes{
        {"elsewhere", "Every 3", "", 3, 100, 0, 90, true},
        {"harbour", "Every 5", "", 5, 300, 0, 90, false},
    };
    const QVariantList rows = loyaltyRows(QStringLiteral("en"), {olive, harbour, renamed}, programmes, true);
    ASSERT_EQ(rows.size(), 3);
    // Returns a copy of the row as a map, so the checks can read members by name.
    const auto row = [&rows](int at) { return rows.at(at).toMap(); };
    EXPECT_EQ(row(0).value("placeId"), "olive");
    EXPECT_EQ(row(0).value("title"), "Olive Kitchen");
    EXPECT_EQ(row(0).value("line"), "Not set up");
    EXPECT_EQ(row(0).value("button"), "Set up");
    EXPECT_EQ(row(1).value("line"), "Every 5 (off)");
    EXPECT_EQ(row(1).value("button"), "Change");
    // The kit does not name this place, so its row comes last, under a general title, although its
    // programme is first in the list.
    EXPECT_EQ(row(2).value("placeId"), "elsewhere");
    EXPECT_EQ(row(2).value("title"), "Your place");

    // Without the kit only the programmes are listed; without "growth.change" there are no buttons.
    const QVariantList bare = loyaltyRows(QStringLiteral("fa"), {}, programmes, false);
    // The rows now follow the order of the programmes, so index 1 is "harbour". Its name came from
    // the kit and is gone, and the summary text stays as stored while the "off" suffix is Persian.
    ASSERT_EQ(bare.size(), 2);
    EXPECT_EQ(bare.at(1).toMap().value("title"), QStringLiteral("کسب‌وکار شما"));
    EXPECT_EQ(bare.at(1).toMap().value("line"), QStringLiteral("Every 5 (خاموش)"));
    EXPECT_EQ(bare.at(1).toMap().value("button"), "");
}

// A cap that is null or text means no cap, and a fraction is cut, 2500.7 to 2500. A `this_month`
// that is not an object leaves the month's figures at their defaults but keeps the cap that was
// read.
TEST(GrowthBudgetReading, WrongShapesReadAsNoneOrZero) {
    const struct {
        const char* name;
        Json json;
        GrowthBudget expected;
    } cases[] = {
        {"empty", Json::object(), GrowthBudget{}},
        {"not an object", Json("budget"), GrowthBudget{}},
        {"null cap", Json{{"monthly_cap_pence", nullptr}}, GrowthBudget{}},
        {"cap as text", Json{{"monthly_cap_pence", "2500"}}, GrowthBudget{}},
        {"month not an object", Json{{"monthly_cap_pence", 2500}, {"this_month", 4}}, GrowthBudget{2500}},
        {"every figure",
         Json{{"monthly_cap_pence", 2500.7},
              {"this_month",
               {{"spent_pence", 1250},
                {"reserved_pence", 300},
                {"remaining_pence", 950},
                {"limit_pence", 2500}}}},
         GrowthBudget{2500, 1250, 300, 950, 2500}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(readGrowthBudget(item.json), item.expected) << item.name;
}

TEST(GrowthBudgetReading, TypedCaps) {
    const struct {
        const char* typed;
        // The two levels mean different things: an empty outer optional is text that could not be
        // read, and an empty inner one is a blank field, meaning no cap. The blank rows therefore
        // spell out the inner type, since a bare `std::nullopt` would empty the outer level. "0"
        // is a third case, a real cap of zero.
        std::optional<std::optional<qint64>> cap;
    } cases[] = {
        {"", std::optional<qint64>()},
        {"   ", std::optional<qint64>()},
        {"0", std::optional<qint64>(0)},
        {"40", std::optional<qint64>(4000)},
        {"£25.5", std::optional<qint64>(2550)},
        {"۱۲٫۵۰", std::optional<qint64>(1250)},
        {"1,000", std::optional<qint64>(100000)},
        {"12.345", std::nullopt},
        {"abc", std::nullopt},
        {"-5", std::nullopt},
        {"1234567", std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(readTypedCap(QString::fromUtf8(item.typed)), item.cap) << item.typed;
    // The field form has no pound sign and always shows two decimals, so 5 pence is "0.05".
    EXPECT_EQ(rewards_words::poundsField(2500), "25.00");
    EXPECT_EQ(rewards_words::poundsField(5), "0.05");
}

TEST(RewardsWords, EveryTextHasBothWordingsAndPersianDigitsWhereAsked) {
    const QVariantMap english = rewards_words::words(QStringLiteral("en"));
    const QVariantMap persian = rewards_words::words(QStringLiteral("fa"));
    for (auto entry = english.cbegin(); entry != english.cend(); ++entry)
        EXPECT_NE(entry.value(), persian.value(entry.key())) << entry.key().toStdString();
    // Under `faDigits` the digits inside a fixed sentence change as well, here the example amount
    // ۴۰٫۰۰.
    EXPECT_EQ(rewards_words::word(QStringLiteral("faDigits"), QStringLiteral("capAmount")),
              QStringLiteral("سقف یک مبلغ است، مثلاً ۴۰٫۰۰، یا خالی برای نداشتن سقف."));
    EXPECT_EQ(rewards_words::loyaltyDialogTitle(QStringLiteral("en"), QStringLiteral("Harbour 22")),
              "Loyalty at Harbour 22");
    EXPECT_EQ(rewards_words::moneyText(QStringLiteral("faDigits"), 2500),
              QChar(0x2066) + QStringLiteral("£۲۵٫۰۰") + QChar(0x2069));
}

} // namespace
} // namespace brenvik
