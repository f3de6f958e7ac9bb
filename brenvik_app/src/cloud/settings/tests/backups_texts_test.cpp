/*
 * Checks the words shown for backups and the reading of a backups answer, without a page or a
 * session. The text tests call backup_texts with a wording code, "en", "fa" or "faDigits", and
 * compare the results, largely as whole sentences. The record tests feed JSON to Backups::fromJson
 * and look at the fields and at busy(). The halves meet in the gaps: what is absent from an answer
 * reads as none or 0, and the texts give those an empty string or a vaguer phrase.
 */
#include "brenvik_app/src/cloud/settings/backups/backup_records.h"
#include "brenvik_app/src/cloud/settings/backups/backup_texts.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Takes the time in the machine's own zone, so the expected 07:05 does not depend on where the
// tests run.
QDateTime localAt(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The unit is picked before rounding: one byte under 1 GB stays in MB and rounds to "1024 MB"
// rather than becoming "1.0 GB". The decimal goes at 100, so 1536 / 1024 gives "1.5 KB" but 100 *
// 1024 gives "100 KB". TB is the last unit, so 2048 TB is not carried further.
TEST(BackupsTexts, ByteSizesUseTheLargestUnitBelow1024WithOneDecimalUnder100) {
    const struct {
        qint64 bytes;
        const char* shown;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {100 * 1024, "100 KB"},
        {150LL * 1024 * 1024, "150 MB"},
        {1024LL * 1024 * 1024 - 1, "1024 MB"},
        {5LL * 1024 * 1024 * 1024, "5.0 GB"},
        {2048LL * 1024 * 1024 * 1024 * 1024, "2048 TB"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(backup_texts::byteSizeText(one.bytes), QString::fromLatin1(one.shown)) << one.bytes;
    // In Persian a left-to-right isolate with Persian digits.
    EXPECT_EQ(backup_texts::shownByteSize(QStringLiteral("fa"), 1536), QStringLiteral("\u2066۱٫۵ KB\u2069"));
    EXPECT_EQ(backup_texts::shownByteSize(QStringLiteral("en"), 1536), QStringLiteral("1.5 KB"));
}

TEST(BackupsTexts, KindsDatesAndTimesInEachWording) {
    EXPECT_EQ(backup_texts::backupKindText(QStringLiteral("en"), QStringLiteral("daily")),
              QStringLiteral("Nightly"));
    EXPECT_EQ(backup_texts::backupKindText(QStringLiteral("en"), QStringLiteral("pre_restore")),
              QStringLiteral("Before restore"));
    EXPECT_EQ(backup_texts::backupKindText(QStringLiteral("fa"), QStringLiteral("manual")),
              QStringLiteral("دستی"));
    // A kind without words of its own comes back as it was given, also in Persian.
    EXPECT_EQ(backup_texts::backupKindText(QStringLiteral("fa"), QStringLiteral("weekly")),
              QStringLiteral("weekly"));

    const QDateTime moment = localAt(2026, 12, 16, 7, 5);
    EXPECT_EQ(backup_texts::formatOf(QStringLiteral("en"), moment), QStringLiteral("16 December 2026"));
    EXPECT_EQ(backup_texts::timeOfDayText(QStringLiteral("en"), moment), QStringLiteral("07:05"));
    EXPECT_EQ(backup_texts::dateTimeText(QStringLiteral("en"), moment),
              QStringLiteral("16 December 2026, 07:05"));
    EXPECT_EQ(backup_texts::dateTimeText(QStringLiteral("en"), std::nullopt), QString());
    // 16 December 2026 is 25 Azar 1405.
    const QString persian = backup_texts::dateTimeText(QStringLiteral("faDigits"), moment);
    // The Persian date is checked in parts: month name, year in Persian digits, and a Persian
    // comma before the time. The day and the order of the date's parts are left open.
    EXPECT_TRUE(persian.contains(QStringLiteral("آذر"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴۰۵"))) << persian.toStdString();
    EXPECT_TRUE(persian.endsWith(QStringLiteral("، ۰۷:۰۵"))) << persian.toStdString();
    EXPECT_EQ(backup_texts::paidUntilText(QStringLiteral("en"), std::nullopt),
              QStringLiteral("the end of the month you’ve paid for"));
    EXPECT_EQ(backup_texts::paidUntilText(QStringLiteral("en"), moment), QStringLiteral("16 December 2026"));
    // 0 is what Backups::fromJson gives when the answer names no retention, so it reads as an open
    // phrase and not as "0 days".
    EXPECT_EQ(backup_texts::retentionText(QStringLiteral("en"), 0), QStringLiteral("for a while"));
    EXPECT_EQ(backup_texts::retentionText(QStringLiteral("en"), 14), QStringLiteral("14 days"));
    EXPECT_EQ(backup_texts::retentionText(QStringLiteral("faDigits"), 14), QStringLiteral("۱۴ روز"));
}

// An empty argument drops its whole clause, preposition included, so no "from" or "on" is left
// hanging. The four restoredText calls cover each mix of the two: neither, from alone, on alone,
// both.
TEST(BackupsTexts, RestoreSentencesNameWhatIsKnown) {
    const QString en = QStringLiteral("en");
    const QString from = QStringLiteral("1 May 2026, 03:00");
    const QString on = QStringLiteral("2 May 2026, 09:30");
    EXPECT_EQ(backup_texts::restoringText(en, {}),
              QStringLiteral("Restoring the backup. Your business is briefly offline."));
    EXPECT_EQ(
        backup_texts::restoringText(en, from),
        QStringLiteral("Restoring the backup from 1 May 2026, 03:00. Your business is briefly offline."));
    EXPECT_EQ(backup_texts::restoredText(en, {}, {}), QStringLiteral("Restored the backup."));
    EXPECT_EQ(backup_texts::restoredText(en, from, {}),
              QStringLiteral("Restored the backup from 1 May 2026, 03:00."));
    EXPECT_EQ(backup_texts::restoredText(en, {}, on),
              QStringLiteral("Restored the backup on 2 May 2026, 09:30."));
    EXPECT_EQ(backup_texts::restoredText(en, from, on),
              QStringLiteral("Restored the backup from 1 May 2026, 03:00 on 2 May 2026, 09:30."));
    EXPECT_EQ(backup_texts::restoreFailedText(en, {}, std::nullopt), QStringLiteral("The restore failed."));
    EXPECT_EQ(backup_texts::restoreFailedText(en, {}, QStringLiteral("Disk 2 full")),
              QStringLiteral("The restore failed: Disk 2 full."));
    EXPECT_EQ(backup_texts::restoreFailedText(en, from, QStringLiteral("x")),
              QStringLiteral("The restore from 1 May 2026, 03:00 failed: x."));
    // The service's own words keep their digits in the Persian-digits wording.
    EXPECT_EQ(backup_texts::restoreFailedText(QStringLiteral("faDigits"), {}, QStringLiteral("Disk 2 full")),
              QStringLiteral("بازگردانی ناموفق بود: Disk 2 full."));
}

// Reads an empty object first, then one full of wrongly typed values, to show that a bad field
// falls back alone and leaves its neighbours readable.
TEST(BackupsRecords, MissingKeysTakeTheirDefaultsAndBadDatesReadAsNone) {
    const Backups empty = Backups::fromJson(Json::object());
    EXPECT_TRUE(empty.available);
    EXPECT_FALSE(empty.entitled);
    EXPECT_FALSE(empty.busy());
    EXPECT_FALSE(empty.restore.has_value());
    EXPECT_EQ(empty.retentionDays, 0);

    // Flags count only as real JSON booleans: "no" leaves available at its default true, "yes"
    // leaves running false and 1 leaves cancellable false. A restore given as text is no object
    // and reads as none.
    const Backups read = Backups::fromJson(Json::parse(R"({
        "available": "no", "entitled": true, "running": "yes", "via": "addon", "retentionDays": 14.9,
        "addon": {"currentPeriodEnd": "not a date", "cancelAtPeriodEnd": true, "cancellable": 1},
        "nextBackupNowAt": "2026-13-40T99:00:00Z", "restore": "running",
        "backups": [{"id": 42, "createdAt": "yesterday", "sizeBytes": 2048.7},
                    {"id": "b2", "state": "running", "kind": "manual", "expiresAt": "2026-05-01T03:00:00Z"}]})"));
    EXPECT_TRUE(read.available);
    EXPECT_FALSE(read.running);
    // The fraction is cut off, not rounded: 14.9 gives 14 and, below, 2048.7 bytes give 2048.
    EXPECT_EQ(read.retentionDays, 14);
    EXPECT_FALSE(read.currentPeriodEnd.has_value());
    EXPECT_TRUE(read.cancelAtPeriodEnd);
    EXPECT_FALSE(read.cancellable);
    EXPECT_FALSE(read.nextBackupNowAt.has_value());
    EXPECT_FALSE(read.restore.has_value());
    // Stops here on a wrong size, since the lines below index both entries. The first names
    // neither kind nor state and gets daily and stored.
    ASSERT_EQ(read.backups.size(), 2u);
    EXPECT_EQ(read.backups[0].id, QStringLiteral("42"));
    EXPECT_EQ(read.backups[0].kind, QStringLiteral("daily"));
    EXPECT_EQ(read.backups[0].state, QStringLiteral("stored"));
    EXPECT_FALSE(read.backups[0].createdAt.has_value());
    EXPECT_EQ(read.backups[0].sizeBytes, 2048);
    EXPECT_TRUE(read.backups[1].expiresAt.has_value());
    // A running backup alone makes the page busy; so does a running restore.
    EXPECT_TRUE(read.busy());
    // A restore object without a state counts as running, so this answer is busy although it lists
    // no backups.
    const Backups restoring = Backups::fromJson(Json::parse(R"({"restore": {"backupId": "b1"}})"));
    ASSERT_TRUE(restoring.restore.has_value());
    EXPECT_EQ(restoring.restore->state, QStringLiteral("running"));
    EXPECT_TRUE(restoring.busy());
}

} // namespace
} // namespace brenvik
