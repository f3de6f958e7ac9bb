/*
 * Drives a MenuReviewModel set on a MenuDraft and checks the rows it lists, the signals it sends
 * and what its edits write into the draft. The rows form one flat list in which a category head is
 * followed by its dishes, so a dish's row differs from its index in the draft, and rowOfDish()
 * turns the index into the row. Edits go in through the model by row, and the results are read
 * from both the model and the draft.
 */
#include "harlune_ui/ui/menu_import/menu_review_model.h"

#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/tests/menu_import_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::dish;

// Gives one string per row: the first four characters of the key, a colon and the name. A head's
// key such as "cat-Starters" is cut to "cat-" and its name is empty, so a head reads "cat-:",
// while a dish reads like "1:Soup".
QStringList kinds(const MenuReviewModel& model) {
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.data(model.index(i), MenuReviewModel::KeyRole).toString().left(4) + u':' +
                   model.data(model.index(i), MenuReviewModel::NameRole).toString();
    return out;
}

// The member order matters: the model points at the draft, so the draft is declared first and
// destroyed last. The tester is attached before setDraft(), so filling the model is checked too,
// and in Fatal mode a broken model rule ends the run.
struct Review {
    MenuDraft draft;
    MenuReviewModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    explicit Review(std::vector<MenuDish> dishes)
        : draft(std::move(dishes)) {
        model.setDraft(&draft);
    }
};

TEST(MenuReviewModel, HeadsThenTheirDishesInFirstSeenOrder) {
    Review r(
        {dish("Starters", "Soup", 450), dish("Mains", "Pie", 1200), dish("Starters", "Bread", std::nullopt)});
    // Dish numbers follow the input order, not the rows: Bread was given third, so it keeps 3
    // although it is listed before Pie.
    EXPECT_EQ(kinds(r.model), (QStringList{"cat-:", "1:Soup", "3:Bread", "cat-:", "2:Pie"}));
    EXPECT_EQ(r.model.data(r.model.index(0), MenuReviewModel::CountRole).toInt(), 2);
    EXPECT_EQ(r.model.data(r.model.index(0), MenuReviewModel::KeyRole).toString(),
              QStringLiteral("cat-Starters"));
    EXPECT_EQ(r.model.unpriced(), 1);
}

TEST(MenuReviewModel, ATypedPriceChangesOneRowAndKeepsTheTypedText) {
    Review r(
        {dish("Starters", "Soup", 450), dish("Starters", "Bread", std::nullopt), dish("Mains", "Pie", 1200)});
    QSignalSpy changed(&r.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&r.model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&r.model, &QAbstractItemModel::rowsRemoved);
    // Index 1 is Bread, which sits at row 2: the Starters head is row 0 and Soup is row 1.
    const int row = r.model.rowOfDish(1);
    // The pound sign and the "x" are dropped, but the comma stays as typed and is read as the
    // decimal separator, which gives 1250.
    EXPECT_EQ(r.model.setPrice(row, QStringLiteral("£12,50x")), QStringLiteral("12,50"));
    EXPECT_EQ(r.draft.dishes()[1].price, 1250);
    EXPECT_EQ(r.model.data(r.model.index(row), MenuReviewModel::PriceRole).toString(),
              QStringLiteral("12,50"));
    EXPECT_FALSE(r.model.data(r.model.index(row), MenuReviewModel::MissingPriceRole).toBool());
    // One signal whose first and last index are the same row means that a view updates just that
    // row. A reset would make it rebuild the whole list.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), row);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), row);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(r.model.unpriced(), 0);
}

TEST(MenuReviewModel, TextThatHoldsNoPriceClearsIt) {
    Review r({dish("A", "Soup", 450)});
    // Row 0 is the head, so row 1 is Soup. Separators without a digit make no price, so the 450 is
    // replaced by nothing rather than by zero.
    r.model.setPrice(1, QStringLiteral(".,"));
    EXPECT_FALSE(r.draft.dishes()[0].price.has_value());
    EXPECT_EQ(menuProblem(r.draft), QStringLiteral("1 dish has no price: add it, or untick it."));
}

TEST(MenuReviewModel, TheFilterShowsOnlyTickedDishesWithoutAPrice) {
    // The fourth argument unticks "Off". Under the filter, "Priced" is left out for its price and
    // "Off" for its missing tick, yet both still count in the 3 of their head.
    Review r({dish("A", "Priced", 450), dish("A", "Open", std::nullopt),
              dish("A", "Off", std::nullopt, false), dish("B", "Other", std::nullopt)});
    r.model.setOnlyUnpriced(true);
    EXPECT_EQ(kinds(r.model), (QStringList{"cat-:", "2:Open", "cat-:", "4:Other"}));
    EXPECT_EQ(r.model.data(r.model.index(0), MenuReviewModel::CountRole).toInt(), 3)
        << "the count is unfiltered";
    QSignalSpy reset(&r.model, &QAbstractItemModel::modelReset);
    // Row 1 is "Open" in the filtered list. Its price takes the row out at once, while the head of
    // "A" stays with no dish below it.
    r.model.setPrice(1, QStringLiteral("3"));
    EXPECT_EQ(kinds(r.model), (QStringList{"cat-:", "cat-:", "4:Other"})) << "a priced dish leaves the list";
    EXPECT_EQ(reset.count(), 0);
}

TEST(MenuReviewModel, MovesRenamesAndRemovalsFollowTheDraft) {
    Review r({dish("Starters", "Soup", 450), dish("Mains", "Pie", 1200), dish("", "Water", 100)});
    // A dish's own category is not offered as a target. The empty category counts like the others,
    // so Soup can move to it and Water, already there, can't.
    EXPECT_EQ(r.model.moveTargets(r.model.rowOfDish(2)), (QStringList{"Starters", "Mains"}));
    EXPECT_EQ(r.model.moveTargets(r.model.rowOfDish(0)), (QStringList{"Mains", ""}));
    // Pie is the only dish in Mains, so the head of Mains goes with the move, and Pie keeps its
    // number 2.
    r.model.moveTo(r.model.rowOfDish(1), QStringLiteral("Starters"));
    EXPECT_EQ(kinds(r.model), (QStringList{"cat-:", "1:Soup", "2:Pie", "cat-:", "3:Water"}));
    // Row 0 is the head of Starters. The trailing space is trimmed before the name becomes part of
    // the key.
    r.model.renameCategory(0, QStringLiteral("Food "));
    EXPECT_EQ(r.model.data(r.model.index(0), MenuReviewModel::KeyRole).toString(),
              QStringLiteral("cat-Food"));
    r.draft.setApproved(true);
    r.model.renameCategory(0, QStringLiteral("Food"));
    EXPECT_FALSE(r.draft.approved()) << "an unchanged rename still resets the approval";
    r.model.remove(r.model.rowOfDish(0));
    EXPECT_EQ(r.draft.dishCount(), 2);
    r.model.addDish(0);
    // With Soup removed, Pie and Water are left. Had the new dish gone to the end, index 1 would
    // be Water with its empty category.
    EXPECT_EQ(r.draft.dishes()[1].category, "Food");
}

TEST(MenuReviewModel, PhotosShowOnlyTheDishsOwnPicture) {
    Review r({dish("A", "Own", 100), dish("A", "Stored", 100), dish("A", "Broken", 100)});
    // Base64 text is shown as a data: source. A path gives no source but still counts as a photo,
    // and text that is not base64 gives no source either.
    r.model.setPhoto(1, QStringLiteral("iVBORw0KGgo="));
    r.model.setPhoto(2, QStringLiteral("/files/pie.jpg"));
    r.model.setPhoto(3, QStringLiteral("not base64 at all!"));
    EXPECT_TRUE(
        r.model.data(r.model.index(1), MenuReviewModel::PhotoSourceRole).toString().startsWith("data:"));
    EXPECT_TRUE(r.model.data(r.model.index(2), MenuReviewModel::PhotoSourceRole).toString().isEmpty());
    EXPECT_TRUE(r.model.data(r.model.index(2), MenuReviewModel::HasPhotoRole).toBool());
    EXPECT_TRUE(r.model.data(r.model.index(3), MenuReviewModel::PhotoSourceRole).toString().isEmpty());
    r.model.removePhoto(2);
    EXPECT_TRUE(r.draft.dishes()[1].photo.empty());
}

TEST(MenuReviewModel, TenThousandDishesEditWithoutAReset) {
    std::vector<MenuDish> dishes;
    // The remainder spreads the dishes over 40 categories, so there are 10,000 dish rows and 40
    // heads.
    for (int i = 0; i < 10'000; ++i)
        dishes.push_back(dish("C" + std::to_string(i % 40), "Dish " + std::to_string(i), 100 + i));
    MenuDraft draft(std::move(dishes));
    MenuReviewModel model;
    model.setDraft(&draft);
    EXPECT_EQ(model.rowCount(), 10'040);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Row 0 is the head of C0 and its dishes are 40 apart, so row 5 is "Dish 160".
    model.setName(5, QStringLiteral("Renamed"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
}

TEST(MenuReviewModel, PriceTextHasTwoDecimals) {
    // Prices are whole hundredths: 1205 is 12 and 05, and the zero must not be lost. No price
    // gives empty text, not "0.00".
    EXPECT_EQ(MenuReviewModel::priceText(950), QStringLiteral("9.50"));
    EXPECT_EQ(MenuReviewModel::priceText(1205), QStringLiteral("12.05"));
    EXPECT_EQ(MenuReviewModel::priceText(std::nullopt), QString());
}

} // namespace
} // namespace harlune::ui
