#include "harlune/ui/desktop/talk_page/talk_turns.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

TEST(TalkTurns, NewTurnsInsertAndAGrowingReplyChangesOnlyItsRow) {
    TalkTurns turns;
    QAbstractItemModelTester tester(&turns, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&turns, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&turns, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&turns, &QAbstractItemModel::dataChanged);

    const int greeting =
        turns.append({QStringLiteral("ai"), QStringLiteral("Hi."), QStringLiteral("greeting"), {}});
    turns.append({QStringLiteral("you"), QStringLiteral("Call the dentist"), {}, {}});
    const int reply = turns.append({QStringLiteral("ai"), QString(), {}, {}});
    EXPECT_NE(greeting, reply);
    EXPECT_EQ(inserted.count(), 3);

    for (const QString& sofar : {QStringLiteral("I\u2019ll"), QStringLiteral("I\u2019ll call"),
                                 QStringLiteral("I\u2019ll call them.")})
        turns.setText(reply, sofar);
    turns.setTask(reply, Json{{"to", "Riverside Dental"}, {"goal", "Move the check-up"}});
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(changed.count(), 4);
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal.at(0).toModelIndex().row(), 2);
        EXPECT_EQ(signal.at(1).toModelIndex().row(), 2);
    }
    const QModelIndex last = turns.index(2);
    EXPECT_EQ(last.data(TalkTurns::textRole).toString(), QStringLiteral("I\u2019ll call them."));
    EXPECT_TRUE(last.data(TalkTurns::hasTaskRole).toBool());
    EXPECT_EQ(last.data(TalkTurns::taskLineRole).toString(),
              QStringLiteral("Call Riverside Dental: Move the check-up"));
    EXPECT_EQ(turns.index(0).data(TalkTurns::noteRole).toString(), QStringLiteral("greeting"));

    // After a new start, late pieces of the old reply change nothing.
    turns.clear();
    turns.setText(reply, QStringLiteral("late"));
    turns.setNote(reply, QStringLiteral("late"));
    EXPECT_EQ(turns.count(), 0);
}

TEST(TalkTurns, AHugeReplyIsCutForTheListAndKeptWhole) {
    TalkTurns turns;
    const QString huge(1'000'000, u'x');
    const int key = turns.append({QStringLiteral("ai"), huge, {}, {}});
    const QString shown = turns.index(0).data(TalkTurns::textRole).toString();
    EXPECT_EQ(shown.size(), TalkTurns::shownLimit + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(turns.turn(key)->text.size(), huge.size());
}

TEST(TalkTurns, ATaskLineReadsMissingValuesAsEmptyAndOthersAsText) {
    const std::pair<Json, QString> cases[] = {
        {Json{{"to", "Bo"}, {"goal", "Book"}}, QStringLiteral("Call Bo: Book")},
        {Json::object(), QStringLiteral("Call : ")},
        {Json{{"to", nullptr}, {"goal", 42}}, QStringLiteral("Call : 42")},
    };
    for (const auto& [task, line] : cases)
        EXPECT_EQ(TalkTurns::taskLine(task), line) << task.dump();
}

} // namespace
} // namespace harlune::desk
