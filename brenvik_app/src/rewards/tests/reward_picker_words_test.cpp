/*
 * Checks the texts the reward dish picker shows, by asking RewardPickerWords::dishPickerLabels for
 * a wording code and comparing what comes back. The result mixes fixed strings with functions such
 * as searchLabelOf and removeTooltipOf, which build a text from a title or dish name. Expected
 * texts are written out, except for the Persian remove tooltip, which is compared with the
 * application's own word table.
 */
#include "brenvik_app/src/rewards/reward_picker_words.h"

#include "brenvik_app/l10n/app_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

struct RewardPickerSearchCase {
    const char* name = "";
    QString wording{};
    QString title{};
    QString label{};
};

class RewardPickerSearchLabel : public testing::TestWithParam<RewardPickerSearchCase> {};

// The title is lower-cased before it joins the search phrase, Latin letters in a Persian phrase
// included. Digits change under faDigits alone: "Menu 2" ends as "menu 2" for fa and as "menu ۲"
// for faDigits.
TEST_P(RewardPickerSearchLabel, FollowsTheTitle) {
    const RewardPickerSearchCase& pickerCase = GetParam();
    EXPECT_EQ(RewardPickerWords::dishPickerLabels(pickerCase.wording).searchLabelOf(pickerCase.title),
              pickerCase.label);
}

INSTANTIATE_TEST_SUITE_P(
    Wordings, RewardPickerSearchLabel,
    testing::Values(
        RewardPickerSearchCase{"English", QStringLiteral("en"), QStringLiteral("Purchased dishes"),
                               QStringLiteral("Search purchased dishes")},
        RewardPickerSearchCase{"EnglishDigitsStayLatin", QStringLiteral("en"), QStringLiteral("Menu 2"),
                               QStringLiteral("Search menu 2")},
        RewardPickerSearchCase{"PersianLowersLatin", QStringLiteral("fa"), QStringLiteral("Menu 2"),
                               QStringLiteral("جست‌وجوی menu 2")},
        RewardPickerSearchCase{"PersianDigits", QStringLiteral("faDigits"), QStringLiteral("Menu 2"),
                               QStringLiteral("جست‌وجوی menu ۲")}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(RewardPickerWords, EnglishLabels) {
    const DishPickerLabels labels = RewardPickerWords::dishPickerLabels(QStringLiteral("en"));
    EXPECT_EQ(labels.removedDish, QStringLiteral("Removed dish"));
    EXPECT_EQ(labels.searchHint, QStringLiteral("Name, category or tag"));
    EXPECT_EQ(labels.empty, QStringLiteral("No dishes on this menu."));
    EXPECT_EQ(labels.noMatch, QStringLiteral("No dishes found."));
    EXPECT_EQ(labels.otherCategory, QStringLiteral("Other dishes"));
    // A dish name keeps its capitals here, unlike the title in the search label.
    EXPECT_EQ(labels.removeTooltipOf(QStringLiteral("Soup 2")), QStringLiteral("Remove Soup 2"));
}

TEST(RewardPickerWords, RemoveWordingIsTheApplicationsInTheSameLanguage) {
    const auto persian = appWordsFor(QStringLiteral("fa"));
    const QString expected =
        persian->text(QStringLiteral("offerRemoveDish"), {{QStringLiteral("x"), QStringLiteral("Soup")}});
    // The faDigits labels can be compared with the fa table because "Soup" holds no digit that
    // could come out differently.
    EXPECT_EQ(RewardPickerWords::dishPickerLabels(QStringLiteral("faDigits"))
                  .removeTooltipOf(QStringLiteral("Soup")),
              expected);
    // Guards the comparison above: if both sides had fallen back to English they would still be
    // equal.
    EXPECT_NE(expected, QStringLiteral("Remove Soup"));
}

TEST(RewardPickerWords, PersianLabelsAreAllPersian) {
    const DishPickerLabels labels = RewardPickerWords::dishPickerLabels(QStringLiteral("fa"));
    for (const QString& text :
         {labels.removedDish, labels.searchHint, labels.empty, labels.noMatch, labels.otherCategory}) {
        // An empty text would pass the Latin letter check below, so it is ruled out first.
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
    }
}

} // namespace
} // namespace brenvik
