/*
 * Checks the photo side of receipts: decoding base64 text into JPEG bytes, the hourly limits, the
 * room for stored photos, and the files themselves. keepPhotos checks the photos, the limits and
 * the room but writes nothing. savePhotos writes the files and returns their paths, and
 * deletePhotos takes such paths to remove them again. The tests work on real files under the
 * fixture's folder, with a clock that moves only by hand.
 */
#include "harlune_apps/deliveries/tests/receipts_fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>

namespace harlune::testing::receipt_photos_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// "code: message" of a refusal of the photos, or "(no refusal)".
QString photoRefusal(const Deliveries& site, const QStringList& photos) {
    try {
        site.receiptPhotos(photos);
        return q("(no refusal)");
    } catch (const DeliveryError& error) {
        // A DeliveryError may come without a code; "(none)" marks that, as for a site that has no
        // files folder.
        return error.code().value_or(q("(none)")) + q(": ") + error.message();
    }
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file of `size` bytes that takes no room on disk, modified at `modifiedMs`.
void sparseFile(const QString& path, qint64 size, qint64 modifiedMs) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    // setFileTime works only on an open file, so the time is set before the file closes.
    ASSERT_TRUE(
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(modifiedMs), QFileDevice::FileModificationTime));
}

class ReceiptPhotos : public ReceiptsTest {
protected:
    // Passing false for withFiles asks a site that has no folder to keep photos in.
    QString keepRefusal(QStringList photos, const char* who = "pin", bool withFiles = true) {
        return deliveryRefusalOf(deliveries(withFiles).keepPhotos(std::move(photos), q(who)));
    }
};

TEST_F(ReceiptPhotos, PhotosMustBeOneToSixJpegsOfAtMostOneAndAHalfMegabytes) {
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    // 1.5 MB is 1.5 × 1024 × 1024 = 1,572,864 bytes, so these two lie exactly on the limit and one
    // byte over it. The size is that of the decoded picture; its base64 text is about a third
    // longer.
    const QString largest = jpegPhoto(1'572'864);
    const QString tooLarge = jpegPhoto(1'572'865);
    struct Case {
        const char* name;
        QStringList photos;
        QString refusal;
    };
    // The bytes decide, not the type named in the head: a JPEG under a PNG head passes. Empty text
    // is valid base64 for zero bytes, so it is refused as not being a JPEG and not as unreadable.
    // The number of photos is checked before their content, and then the first bad photo gives the
    // message.
    const std::vector<Case> cases = {
        {"none", {}, q("bad_photo: Add a photo of the receipt.")},
        {"seven, refused before any is read", QStringList(7, q("not base64!")),
         q("bad_photo: At most 6 photos of one receipt.")},
        {"six", jpegPhotos(6), q("(no refusal)")},
        {"text that is not base64",
         {jpegPhoto(), q("not base64!")},
         q("bad_photo: A photo couldn’t be read.")},
        {"a character beyond Latin-1", {q("/9j/4AAQ€")}, q("bad_photo: A photo couldn’t be read.")},
        {"PNG bytes",
         {QString::fromLatin1(png.toBase64())},
         q("bad_photo: Send the photos as JPEG pictures.")},
        {"a PNG head on JPEG bytes", {q("data:image/png;base64,") + jpegPhoto()}, q("(no refusal)")},
        {"a head without a type", {q("data:,") + jpegPhoto()}, q("(no refusal)")},
        {"three bytes",
         {QString::fromLatin1(QByteArray("\xFF\xD8\xFF").toBase64())},
         q("bad_photo: Send the photos as JPEG pictures.")},
        {"empty text", {q("")}, q("bad_photo: Send the photos as JPEG pictures.")},
        {"exactly 1,572,864 bytes", {largest}, q("(no refusal)")},
        {"1,572,865 bytes",
         {tooLarge},
         q("bad_photo: A photo is too big (at most 1.5 MB: make it smaller first).")},
        {"the first bad photo decides",
         {tooLarge, QString::fromLatin1(png.toBase64())},
         q("bad_photo: A photo is too big (at most 1.5 MB: make it smaller first).")},
    };
    const Deliveries site = deliveries(false);
    for (const Case& c : cases)
        EXPECT_EQ(photoRefusal(site, c.photos), c.refusal) << c.name;
}

TEST_F(ReceiptPhotos, WhiteSpaceInsideTheBase64IsIgnoredAndTheOrderKept) {
    const QByteArray first = jpegBytes(300, 'x');
    const QByteArray second = jpegBytes(10, 'y');
    QString wrapped = QString::fromLatin1(first.toBase64());
    // A line break goes in after every 76 characters. The step is 78 because the two characters
    // just inserted have to be passed over as well.
    for (qsizetype at = 76; at < wrapped.size(); at += 78)
        wrapped.insert(at, q("\r\n"));
    const QList<QByteArray> decoded = deliveries(false).receiptPhotos(
        {q("data:image/jpeg;base64,") + wrapped + q(" \t\n"), q("\n ") + jpegPhoto(10, 'y')});
    EXPECT_EQ(decoded, QList<QByteArray>({first, second}));
}

TEST_F(ReceiptPhotos, ASiteWithoutAFilesFolderReadsReceiptsButKeepsNone) {
    EXPECT_EQ(deliveries(false).receiptPhotos(jpegPhotos(2)).size(), 2);
    EXPECT_EQ(keepRefusal(jpegPhotos(1), "pin", false), q("(none): Photos can’t be kept here."));
    // A bad photo is still said first.
    EXPECT_EQ(keepRefusal({}, "pin", false), q("bad_photo: Add a photo of the receipt."));
    // Without a folder the room in use is simply 0, not an error.
    EXPECT_EQ(deliveries(false).receiptBytesUsed(), 0);
}

TEST_F(ReceiptPhotos, SavesAreLimitedPerSiteAndPersonInAnyHour) {
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(keepRefusal(jpegPhotos(1), "site-1"), q("(no refusal)")) << i;
    EXPECT_EQ(keepRefusal(jpegPhotos(1), "site-1"),
              q("too_many: That’s a lot of receipts from you for one hour: try again later."));
    // Three more people with 30 saves each bring the site to 120. This also shows that the refused
    // attempt of site-1 wasn't counted: with it, the last of these saves would be number 121.
    for (int person = 2; person <= 4; ++person)
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(
                keepRefusal(jpegPhotos(1), QStringLiteral("site-%1").arg(person).toLatin1().constData()),
                q("(no refusal)"));
    EXPECT_EQ(keepRefusal(jpegPhotos(1), "assistant"),
              q("too_many: That’s a lot of receipts for one hour: try again later."));
    // The clock stood still until now, so all 120 saves share one instant and leave the hour
    // together.
    clock.advance(1h + 1ms);
    EXPECT_EQ(keepRefusal(jpegPhotos(1), "assistant"), q("(no refusal)"));
    // Keeping checks the photos and the room; it stores nothing yet.
    EXPECT_TRUE(receiptFiles().isEmpty());
}

TEST_F(ReceiptPhotos, AFullRoomIsSweptFirstAndRefusedWhenStillFull) {
    const qint64 room = Deliveries::receiptQuotaBytes;
    const QStringList twoMegabytes = {jpegPhoto(1'048'576, 'a'), jpegPhoto(1'048'576, 'b')};
    // 499.9 MB in use and 2 MB more would pass the room of 500 MB, so the first two cases need a
    // sweep. The last one leaves exactly 2 MB free, which still fits.
    const qint64 used = qint64(499.9 * 1'048'576);
    struct Case {
        const char* name;
        qint64 size;
        qint64 ageMs;
        QString refusal;
        bool fileLeft;
    };
    // Held in 64 bits because 31 days are 2,678,400,000 ms, more than a 32-bit int can hold.
    const qint64 day = 24 * 3600 * 1000;
    const std::vector<Case> cases = {
        {"a fresh file the sweep keeps", used, 0,
         q("quota: The receipt photos have used their room (500 MB). Older ones go after 30 days: try again "
           "later."),
         true},
        {"a file of 31 days the sweep deletes", used, 31 * day, q("(no refusal)"), false},
        {"room for exactly these photos: no sweep", room - 2 * 1'048'576, 31 * day, q("(no refusal)"), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir().mkpath(receiptsDir()));
        const QString big = receiptsDir() + q("/r-big.jpg");
        // The age is counted back from the test's clock, not from the computer's time.
        sparseFile(big, c.size, clock.nowMs() - c.ageMs);
        EXPECT_EQ(deliveries().receiptBytesUsed(), c.size) << c.name;
        EXPECT_EQ(keepRefusal(twoMegabytes), c.refusal) << c.name;
        // In the last case the file is old enough to be swept and still stays: a sweep runs only
        // when the room is short.
        EXPECT_EQ(QFile::exists(big), c.fileLeft) << c.name;
        QFile::remove(big);
    }
}

TEST_F(ReceiptPhotos, TheRoomCountsOnlyFilesDirectlyInTheFolder) {
    EXPECT_EQ(deliveries().receiptBytesUsed(), 0);
    ASSERT_TRUE(QDir().mkpath(receiptsDir() + q("/older")));
    writeFile(receiptsDir() + q("/r-a.jpg"), QByteArray(100, 'a'));
    writeFile(receiptsDir() + q("/.hidden"), QByteArray(20, 'h'));
    writeFile(receiptsDir() + q("/older/r-b.jpg"), QByteArray(1000, 'b'));
    writeFile(filesDir() + q("/logo.png"), QByteArray(5000, 'l'));
    // 100 + 20 bytes: the hidden file counts, while the subfolder and the logo outside the
    // receipts folder don't.
    EXPECT_EQ(deliveries().receiptBytesUsed(), 120);
}

TEST_F(ReceiptPhotos, SavedPhotosGetNewNamesInTheReceiptsFolder) {
    const Deliveries site = deliveries();
    // Saving no photos must not even create the folder.
    EXPECT_TRUE(site.savePhotos(filesDir(), {}).isEmpty());
    EXPECT_FALSE(QDir(receiptsDir()).exists());

    const QList<QByteArray> photos = {jpegBytes(10, 'a'), jpegBytes(20, 'b'), jpegBytes(30, 'c')};
    const QStringList paths = site.savePhotos(filesDir(), photos);
    ASSERT_EQ(paths.size(), 3);
    static const QRegularExpression made(QStringLiteral("^/files/receipts/r-[a-z0-9]{20}\\.jpg$"));
    // Path i has to lead to photo i, as the paths are returned in the order of the photos.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(made.match(paths[i]).hasMatch()) << paths[i].toStdString();
        QFile file(receiptsDir() + u'/' + paths[i].section(u'/', -1));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), photos[i]);
    }
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 3);

    site.deletePhotos(filesDir(), paths);
    EXPECT_TRUE(receiptFiles().isEmpty());
}

// The file size limit of the process makes the third write fail: the first two go again.
TEST_F(ReceiptPhotos, AWriteFailingMidwayLeavesNoFilesOfThatSave) {
    const Deliveries site = deliveries();
    ASSERT_TRUE(QDir().mkpath(receiptsDir()));
    const QList<QByteArray> photos = {jpegBytes(1000, 'a'), jpegBytes(1000, 'b'), jpegBytes(64 * 1024, 'c')};
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a file grows past its limit. Ignored, it lets
    // the write fail with an error that savePhotos can act on.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // 32 KB lets the two photos of 1000 bytes through and stops the one of 64 KB. Only the soft
    // limit is lowered, since a process may raise that again up to its hard limit.
    small.rlim_cur = 32 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is kept in a flag so that the limit and the signal handler are restored before
    // an expectation reports anything.
    bool failed = false;
    try {
        site.savePhotos(filesDir(), photos);
    } catch (const std::exception&) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(receiptFiles().isEmpty()) << receiptFiles().join(u' ').toStdString();
}

TEST_F(ReceiptPhotos, DeletingTouchesOnlyPhotosMadeHereInsideTheReceiptsFolder) {
    ASSERT_TRUE(QDir().mkpath(receiptsDir()));
    const Deliveries site = deliveries();
    const QStringList mine = site.savePhotos(filesDir(), {jpegBytes()});
    const QString outside = filesDir() + q("/r-outside.jpg");
    writeFile(outside, "keep");
    writeFile(receiptsDir() + q("/notes.txt"), "keep");
    writeFile(receiptsDir() + q("/R-UPPER.jpg"), "keep");
    // None of these is the path of an existing photo made here: some climb out of the folder with
    // "..", some have a name of another form, and r-gone.jpg doesn't exist. They must be passed
    // over without an error.
    const QStringList paths = {q("/files/receipts/../r-outside.jpg"), q(".."),
                               q("/files/receipts/notes.txt"),        q("/files/receipts/R-UPPER.jpg"),
                               q("/files/receipts/r-gone.jpg"),       q("/files/receipts/r-a.jpg/.."),
                               q("../../r-outside.jpg\\..")};
    // The real photo comes last, so its removal shows that the paths before it didn't end the work
    // early.
    site.deletePhotos(filesDir(), paths + mine);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(receiptFiles(), QStringList({q("R-UPPER.jpg"), q("notes.txt")}));
}

TEST_F(ReceiptPhotos, ARefusedSaveStillCountsInTheLimit) {
    ASSERT_TRUE(QDir().mkpath(receiptsDir()));
    // This file fills the whole room and is dated now, so the sweep can't remove it and every
    // attempt is refused.
    sparseFile(receiptsDir() + q("/r-big.jpg"), Deliveries::receiptQuotaBytes, clock.nowMs());
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(keepRefusal(jpegPhotos(1), "site-1").left(6), q("quota:"));
    // The answer changes from quota to too_many at the 31st attempt, so a save refused for lack of
    // room has used up one of the person's 30. An attempt refused by the limit itself isn't
    // counted.
    EXPECT_EQ(keepRefusal(jpegPhotos(1), "site-1"),
              q("too_many: That’s a lot of receipts from you for one hour: try again later."));
}

} // namespace
} // namespace harlune::testing::receipt_photos_test
