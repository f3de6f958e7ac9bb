/*
 * Tests the row functions with hand-made records and a fixed time, then the list model through its
 * signals. The first cases check icon and subtitle alone, the next ones whole rows from
 * deviceRows(), and the last applies successive lists to one DeviceRows and counts what each
 * changes.
 */
#include "harlune/ui/desktop/devices_section/device_rows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace harlune::desk {
namespace {

// The "iOS" case pins the case-sensitive match, and the empty string the fallback for a device
// without a platform.
TEST(DeviceRowsTest, PhonesAreThePlatformsPhonesReportEverythingElseIsAComputer) {
    const struct {
        const char* platform;
        const char* icon;
    } cases[] = {
        {"ios", "smartphone"},   {"android", "smartphone"}, {"macos", "computer"}, {"linux", "computer"},
        {"windows", "computer"}, {"unknown", "computer"},   {"", "computer"},      {"iOS", "computer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deviceIcon(QString::fromLatin1(c.platform)), QLatin1String(c.icon)) << c.platform;
}

// Covers each branch of deviceSubtitle(), with "connected" tried both with and without a stored
// time to show that the link decides first.
TEST(DeviceRowsTest, TheSubtitleSaysWhetherTheDeviceIsHereNeverCameOrWhenItLastDid) {
    // A fixed `now` keeps the day words stable: 4 March 23:59 is "Yesterday" though it lies only
    // about ten hours back.
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
    const auto at = [](QDate day, QTime time) { return QDateTime(day, time).toMSecsSinceEpoch(); };
    const struct {
        const char* name;
        bool connected;
        std::optional<qint64> lastSeen;
        const char* subtitle;
    } cases[] = {
        {"connected", true, at(QDate(2024, 3, 5), QTime(9, 58)), "Connected now"},
        {"connected before it was ever seen", true, std::nullopt, "Connected now"},
        {"never reached the host", false, std::nullopt, "Paired · not connected yet"},
        {"today", false, at(QDate(2024, 3, 5), QTime(9, 5)), "Last seen Today 09:05"},
        {"yesterday", false, at(QDate(2024, 3, 4), QTime(23, 59)), "Last seen Yesterday 23:59"},
        {"earlier", false, at(QDate(2024, 3, 3), QTime(7, 45)), "Last seen 3/3 07:45"},
    };
    // The expected text is decoded as UTF-8 because "·" lies outside ASCII; the name is streamed
    // to tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(deviceSubtitle(c.connected, c.lastSeen, now), QString::fromUtf8(c.subtitle)) << c.name;
}

// Leaving out `lastSeen` stores an invalid QVariant, which isNull() reports as null, so the record
// stands for a device not seen yet.
DbRow record(qint64 id, const char* name, const char* platform, int ring, QVariant lastSeen = {}) {
    return DbRow{{QStringLiteral("id"), id},
                 {QStringLiteral("name"), QString::fromUtf8(name)},
                 {QStringLiteral("platform"), QString::fromLatin1(platform)},
                 {QStringLiteral("ring"), ring},
                 {QStringLiteral("last_seen"), lastSeen}};
}

TEST(DeviceRowsTest, RowsKeepTheTablesOrderAndReadTheLinkAndRingOfEachDevice) {
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
    // Id 7 comes before 3 on purpose: sorting by id would swap them and fail the test. Its time is
    // 3600 seconds before 10:00, hence "Today 09:00" below.
    const QList<DbRow> table{record(7, "Back office", "macos", 0, now.addSecs(-3600).toMSecsSinceEpoch()),
                             record(3, "Till phone", "android", 1)};
    const QList<DeviceRow> rows = deviceRows(
        table, [](qint64 id) { return id == 3; }, now);
    // Asserted rather than expected, as the lines below index into the list and must not run on a
    // shorter one.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, 7);
    EXPECT_EQ(rows[0].title, "Back office");
    EXPECT_EQ(rows[0].icon, "computer");
    EXPECT_FALSE(rows[0].connected);
    EXPECT_FALSE(rows[0].ring);
    EXPECT_EQ(rows[0].subtitle, "Last seen Today 09:00");
    EXPECT_EQ(rows[1].id, 3);
    EXPECT_EQ(rows[1].icon, "smartphone");
    EXPECT_TRUE(rows[1].connected);
    EXPECT_TRUE(rows[1].ring);
    EXPECT_EQ(rows[1].subtitle, "Connected now");
}

// `name` and `title` part ways here: 5000 characters stay in the first, while the second has to be
// under 400 and end in an ellipsis.
TEST(DeviceRowsTest, AHugeNameIsCutForTheTitleAndKeptWholeForTheLog) {
    const QString huge(5000, u'x');
    const QList<DbRow> table{record(1, huge.toUtf8().constData(), "ios", 1)};
    // The empty braces make an empty std::function, which deviceRows() must not call.
    const QList<DeviceRow> rows = deviceRows(table, {}, QDateTime::currentDateTime());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, huge);
    EXPECT_LT(rows[0].title.size(), 400);
    EXPECT_TRUE(rows[0].title.endsWith(u'…'));
    EXPECT_FALSE(rows[0].connected) << "no link check means no device is connected";
}

TEST(DeviceRowsTest, ANewListChangesRowsInPlaceAndInsertsOrRemovesOnlyWhatCameOrWent) {
    DeviceRows rows;
    // Watches the model through all the calls below and aborts the run if its signals and contents
    // disagree.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const DeviceRow phone{3,     "Till phone", "Till phone", "Paired · not connected yet", "smartphone",
                          false, true};
    const DeviceRow desk{7, "Back office", "Back office", "Connected now", "computer", true, true};
    rows.apply({desk, phone});
    ASSERT_EQ(rows.rowCount(), 2);

    // The spies start after the first apply(), so its insertions aren't counted.
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    DeviceRow connected = phone;
    connected.connected = true;
    connected.subtitle = QStringLiteral("Connected now");
    rows.apply({desk, connected});
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    // One signal for row 1 alone shows that the untouched desk row isn't redrawn.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(rows.data(rows.index(1), ui::LiveList::ItemRole).toMap().value("subtitle"), "Connected now");

    // The same list again changes nothing.
    rows.apply({desk, connected});
    // Counts add up over the test, so still 1 means the repeated list emitted nothing.
    EXPECT_EQ(changed.count(), 1);

    const DeviceRow newest{
        9, "Kitchen tablet", "Kitchen tablet", "Paired · not connected yet", "smartphone", false, true};
    // Id 7 leaves and 9 arrives while 3 stays, so one insertion and one removal are expected
    // rather than a reset of the list.
    rows.apply({newest, connected});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(0), ui::LiveList::KeyRole), "9");
    // find() must follow the newest list too: the removed id gives null, and id 3 gives the row
    // with its updated link.
    EXPECT_EQ(rows.find(7), nullptr);
    ASSERT_NE(rows.find(3), nullptr);
    EXPECT_TRUE(rows.find(3)->connected);
}

} // namespace
} // namespace harlune::desk
