// The parts list of the pay page: each part's receipt line and refund button, and a new bill changing only
// the rows whose part moved.

#include "brenvik_app/src/cloud/pay_in_person/pay_parts_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// BillPart is filled by position, so the arguments here must keep the struct's member order.
// Figures are in pence: 1250 shows as £12.50. Tip and refunded default to zero, and a case names
// them only when they matter.
BillPart part(const char* id, const char* kind, const char* state, qint64 amount, qint64 tip = 0,
              qint64 refunded = 0) {
    return BillPart{QString::fromLatin1(id),
                    QString::fromLatin1(kind),
                    QString::fromLatin1(state),
                    amount,
                    tip,
                    refunded};
}

// Reads a role as text. A QVariant that holds nothing turns into an empty string, so an expected
// empty text passes whether the model gives an empty value or none.
QString roleOf(const PayPartsModel& model, int row, PayPartsModel::Role role) {
    return model.data(model.index(row), role).toString();
}

TEST(PayPartsModelTest, LinesAndRefundsFollowEachPartsKindStateAndFigures) {
    struct Case {
        const char* name;
        BillPart part;
        bool showRefunds;
        const char* line;
        const char* refund;
    };
    // The refund limit is amount plus tip less what was refunded: 1250 + 200 - 0 gives £14.50, and
    // 1000 + 0 - 250 gives £7.50. Whole pounds lose their pence (£2), other sums keep two decimals
    // (£9.90). Being paid is not enough for a refund: the card_elsewhere and cash_refund parts are
    // paid and offer none. A kind or a state without wording of its own reads "check payment".
    const Case cases[] = {
        {"paid card with tip", part("p1", "card", "paid", 1250, 200), true, "Card £12.50 + tip £2",
         "Refund card payment up to £14.50"},
        {"cash part refunded", part("p2", "cash", "paid", 1000, 0, 250), true, "Cash £10 · refunded £2.50",
         "Refund cash payment up to £7.50"},
        {"fully refunded", part("p3", "cash", "refunded", 500, 0, 500), true,
         "Cash £5 · refunded £5 (Refunded)", ""},
        {"waiting card", part("p4", "card", "waiting", 700), true, "Card £7 (Waiting)", ""},
        {"declined card", part("p5", "card", "declined", 700), true, "Card £7 (Failed)", ""},
        {"cancelled card", part("p6", "card", "ended", 700), true, "Card £7 (Cancelled)", ""},
        {"own machine", part("p7", "card_elsewhere", "paid", 990), true, "Card (own machine) £9.90", ""},
        {"cash given back", part("p8", "cash_refund", "paid", 300), true, "Cash given back £3", ""},
        {"unknown kind and state", part("p9", "voucher", "held", 100), true,
         "check payment £1 (check payment)", ""},
        {"refunds not offered", part("p10", "card", "paid", 1250), false, "Card £12.50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayPartsModel model;
        model.show({c.part}, QStringLiteral("en"), QStringLiteral("gbp"), c.showRefunds);
        ASSERT_EQ(model.rowCount(), 1);
        // The expected lines hold £ and ·, which take two bytes each in UTF-8, so reading them as
        // Latin-1 would garble them.
        EXPECT_EQ(roleOf(model, 0, PayPartsModel::LineRole), QString::fromUtf8(c.line));
        // An empty expected label also stands for "not refundable", which makes the flag and the
        // label agree in each case.
        const bool refundable = *c.refund != '\0';
        EXPECT_EQ(model.data(model.index(0), PayPartsModel::RefundableRole).toBool(), refundable);
        EXPECT_EQ(roleOf(model, 0, PayPartsModel::RefundLabelRole), QString::fromUtf8(c.refund));
        // The key depends on the id alone, so a row that offers no refund still has one.
        EXPECT_EQ(roleOf(model, 0, PayPartsModel::RefundKeyRole), QStringLiteral("refund-part-") + c.part.id);
    }
}

// Each amount sits between U+2066 and U+2069, the marks that isolate left-to-right text, so the
// sign and digits keep their order inside the right-to-left line. The refund limit is 1250 - 100 =
// 1150, written with Persian digits and the Persian decimal separator.
TEST(PayPartsModelTest, PersianLinesHoldTheAmountsLeftToRightInTheBillsCurrency) {
    PayPartsModel model;
    model.show({part("p1", "cash", "paid", 1250, 0, 100)}, QStringLiteral("faDigits"), QStringLiteral("eur"),
               true);
    const QString line = roleOf(model, 0, PayPartsModel::LineRole);
    EXPECT_EQ(line, QStringLiteral("نقدی \u2066€۱۲٫۵۰\u2069 ، بازپرداخت \u2066€۱\u2069"));
    EXPECT_EQ(roleOf(model, 0, PayPartsModel::RefundLabelRole),
              QStringLiteral("بازپرداخت پرداخت نقدی تا سقف \u2066€۱۱٫۵۰\u2069"));
}

TEST(PayPartsModelTest, APartThatMovesChangesOnlyItsRow) {
    PayPartsModel model;
    // The tester listens to the model's signals and checks the item model contract as rows change;
    // in Fatal mode a breach ends the program at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<BillPart> parts;
    for (int i = 0; i < 200; ++i)
        parts.push_back(part(("p" + std::to_string(i)).c_str(), "cash", "paid", 100 + i));
    model.show(parts, QStringLiteral("en"), QStringLiteral("gbp"), true);

    // The spies come after the first show, so filling the empty list is not counted. They add up
    // from here on, and the later counts are totals.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    parts[57].state = QStringLiteral("refunded");
    parts[57].refundedPence = parts[57].amountPence;
    model.show(parts, QStringLiteral("en"), QStringLiteral("gbp"), true);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    // dataChanged carries the top left and bottom right index. Both being row 57 proves that the
    // range covers that row and no neighbour.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 57);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 57);
    EXPECT_FALSE(model.data(model.index(57), PayPartsModel::RefundableRole).toBool());

    // The same bill again moves nothing.
    model.show(parts, QStringLiteral("en"), QStringLiteral("gbp"), true);
    EXPECT_EQ(changed.count(), 1);

    // A new part comes at the end: one row inserted, nothing else told.
    parts.push_back(part("p200", "card", "waiting", 900));
    model.show(parts, QStringLiteral("en"), QStringLiteral("gbp"), true);
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries parent, first and last. The list held rows 0 to 199, so the new part
    // lands at 200.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 200);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model.rowCount(), 201);

    // Cutting 201 parts to 150 must take away rows 150 to 200 in a single removal, without
    // touching the rows before them.
    parts.resize(150);
    model.show(parts, QStringLiteral("en"), QStringLiteral("gbp"), true);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 150);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 200);
    EXPECT_EQ(model.rowCount(), 150);
    EXPECT_EQ(resets.count(), 0);
}

// The same ids in another order cannot be told as changed, added or removed rows at the end, so
// the model resets once and then serves the new order.
TEST(PayPartsModelTest, AnotherOrderOfPartsStartsTheListAfresh) {
    PayPartsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.show({part("a", "cash", "paid", 100), part("b", "cash", "paid", 200)}, QStringLiteral("en"),
               QStringLiteral("gbp"), true);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.show({part("b", "cash", "paid", 200), part("a", "cash", "paid", 100)}, QStringLiteral("en"),
               QStringLiteral("gbp"), true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(roleOf(model, 0, PayPartsModel::PartIdRole), QStringLiteral("b"));
}

TEST(PayPartsModelTest, AnotherWordingRewordsEveryRowWithoutAReset) {
    PayPartsModel model;
    const std::vector<BillPart> parts{part("a", "cash", "paid", 100), part("b", "card", "paid", 200)};
    model.show(parts, QStringLiteral("en"), QStringLiteral("gbp"), true);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.show(parts, QStringLiteral("fa"), QStringLiteral("gbp"), true);
    EXPECT_EQ(resets.count(), 0);
    // One signal comes for each of the two rows, not one range over both.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(roleOf(model, 1, PayPartsModel::LineRole).startsWith(QStringLiteral("کارت")));
}

} // namespace
} // namespace brenvik
