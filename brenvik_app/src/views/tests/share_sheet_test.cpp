/*
 * Checks sharing at two levels: the desktop target, which puts text on the clipboard and writes
 * files to a folder before opening them, and the sheet that views call. The sheet passes text or
 * bytes on to its target together with a place on screen, and turns a ShareError thrown by the
 * target into a false result and one failed signal carrying the sentence. RecordingTarget stands
 * in where only the sheet matters; the desktop tests use real files under a temporary folder and
 * replace just the step that opens a URL.
 */
#include "brenvik_app/src/views/desktop_share_target.h"
#include "brenvik_app/src/views/share_error.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_app/src/views/tests/small_views_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

using brenvik::DesktopShareTarget;
using brenvik::ShareSheet;
using brenvik::ShareTarget;
using brenvik::testing::SmallViewsFixture;

namespace {

// One call to a target, text or file. The fields the call does not have keep their empty defaults,
// so a text share has no bytes, file name or type.
struct Shared {
    QString text{};
    QString subject{};
    QByteArray bytes{};
    QString fileName{};
    QString mimeType{};
    std::optional<QRectF> anchor{};
};

// Keeps what it was asked to share; fails when told to.
struct RecordingTarget : ShareTarget {
    std::vector<Shared> shares;
    // Read by shareFile alone; text shares are recorded whatever it says.
    bool fail{false};
    void shareText(const QString& text, const QString& subject, std::optional<QRectF> anchor) override {
        shares.push_back({.text = text, .subject = subject, .anchor = anchor});
    }
    void shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   std::optional<QRectF> anchor) override {
        // Thrown before the push, so a failed share leaves no entry in shares.
        if (fail)
            throw brenvik::ShareError(QStringLiteral("Nothing takes that."));
        shares.push_back({.bytes = bytes, .fileName = fileName, .mimeType = mimeType, .anchor = anchor});
    }
};

struct ShareSheetView : SmallViewsFixture {};

struct DesktopShare : ::testing::Test {
    // Must stay declared before target: members are built in order, and target's initialiser
    // already asks for this folder's path. Destruction runs the other way round, so the folder
    // outlives the target.
    QTemporaryDir parent;
    std::vector<QUrl> opened;
    bool opens{true};
    // Takes the place of the system's opener: it notes the URL and reports success or failure
    // through its result, so no program is started.
    DesktopShareTarget target{[this](const QUrl& url) {
                                  opened.push_back(url);
                                  return opens;
                              },
                              parent.path()};
};

} // namespace

TEST(DesktopShareNames, StayInsideTheFolder) {
    const std::pair<QString, QString> cases[] = {
        {"receipt.pdf", "receipt.pdf"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\x\\report.pdf", "report.pdf"},
        {"/tmp/abs.pdf", "abs.pdf"},
        {"", "shared-file"},
        {"..", "shared-file"},
        {"dir/", "shared-file"},
        {QStringLiteral("bad\x01\nname.pdf"), "badname.pdf"},
        {QStringLiteral("صورت‌حساب.pdf"), QStringLiteral("صورت‌حساب.pdf")},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(DesktopShareTarget::safeFileName(name), safe) << name.toStdString();
}

TEST_F(DesktopShare, TextGoesToTheClipboard) {
    target.shareText(QStringLiteral("Table 4 is ready"), QStringLiteral("Order"), std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Table 4 is ready");
    EXPECT_TRUE(opened.empty());
}

TEST_F(DesktopShare, AFileIsWrittenToAPrivateFolderAndOpened) {
    const QByteArray bytes("%PDF-1.4 receipt");
    target.shareFile(bytes, QStringLiteral("../receipt.pdf"), QStringLiteral("application/pdf"),
                     std::nullopt);
    // The opener must have run exactly once before its URL is read; the fatal check keeps
    // opened[0] from reaching into an empty vector.
    ASSERT_EQ(opened.size(), 1u);
    const QString path = opened[0].toLocalFile();
    EXPECT_EQ(QFileInfo(path).fileName(), "receipt.pdf");
    // The "../" in the requested name must not move the file: it lies directly in the target's
    // folder, which is itself below the temporary one.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(target.folder()).absolutePath());
    EXPECT_TRUE(target.folder().startsWith(parent.path() + "/"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // Only this user reads what was shared.
    const auto folderPermissions = QFileInfo(target.folder()).permissions();
    EXPECT_FALSE(folderPermissions &
                 (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther));
    EXPECT_FALSE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));

    // The same name again replaces the file in the same folder.
    target.shareFile("second", QStringLiteral("receipt.pdf"), QStringLiteral("application/pdf"),
                     std::nullopt);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], opened[0]);
    // Opened afresh through the first path, so reading exactly "second" shows that the old, longer
    // content was replaced and not partly overwritten.
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "second");
}

TEST_F(DesktopShare, FailuresComeBackAsSentences) {
    // Saving works here and only opening fails, so the sentence expected is the one about opening.
    ShareSheet sheet(std::make_shared<DesktopShareTarget>(
        [this](const QUrl& url) {
            opened.push_back(url);
            return false;
        },
        parent.path()));
    // A spy records only what is emitted after it is made, so it has to exist before the share.
    QSignalSpy failed(&sheet, &ShareSheet::failed);
    EXPECT_FALSE(sheet.shareFile("x", QStringLiteral("a.pdf"), nullptr));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), "No program on this computer could open the shared file.");

    // The reverse case: the opener would succeed, but the folder's parent "missing" does not
    // exist, so the failure has to come from saving.
    ShareSheet nowhere(std::make_shared<DesktopShareTarget>([](const QUrl&) { return true; },
                                                            parent.path() + "/missing/deeper"));
    QSignalSpy notSaved(&nowhere, &ShareSheet::failed);
    EXPECT_FALSE(nowhere.shareFile("x", QStringLiteral("a.pdf"), nullptr));
    ASSERT_EQ(notSaved.count(), 1);
    EXPECT_EQ(notSaved[0][0].toString(), "The file to share could not be saved on this computer.");
}

TEST_F(ShareSheetView, ViewsFindTheSheetPlacedAboveThemWithTheirPlaceOnScreen) {
    // Held by both the test and the sheet, so the test can read what was recorded after the sheet
    // has passed it on.
    auto target = std::make_shared<RecordingTarget>();
    ShareSheet sheet(target);
    ASSERT_TRUE(show(QStringLiteral(R"(
Item {
    width: 300; height: 200
    ShareSheet.sheet: fake
    Rectangle {
        id: button
        objectName: "share-button"
        x: 40; y: 30; width: 120; height: 36
        function share() { return ShareSheet.sheet.shareText("Menu link", button, "Our menu") }
    }
    Item { id: unsized; objectName: "unsized"; function share() { return ShareSheet.sheet.shareText("Bare", unsized) } }
}
)"),
                     {360, 260}, {}, {{"fake", QVariant::fromValue(&sheet)}}));
    // QML functions without declared types return a QVariant, so the result must be received as
    // one; a plain bool would not match the method.
    QVariant ok;
    ASSERT_TRUE(QMetaObject::invokeMethod(item("share-button"), "share", Q_RETURN_ARG(QVariant, ok)));
    EXPECT_TRUE(ok.toBool());
    ASSERT_TRUE(QMetaObject::invokeMethod(item("unsized"), "share", Q_RETURN_ARG(QVariant, ok)));
    ASSERT_EQ(target->shares.size(), 2u);
    EXPECT_EQ(target->shares[0].text, "Menu link");
    EXPECT_EQ(target->shares[0].subject, "Our menu");
    // sceneRect gives the place inside the window, and adding the window's own position makes it a
    // place on the screen. With the window at x = 100, an item at x = 40 in it is expected at 140.
    const QRectF onScreen = sceneRect("share-button").translated(view.window()->position());
    EXPECT_EQ(target->shares[0].anchor, onScreen);
    EXPECT_EQ(target->shares[1].subject, "");
    // An item without width and height has no rectangle to point at, so the target gets no anchor
    // instead of an empty one.
    EXPECT_EQ(target->shares[1].anchor, std::nullopt);

    // Without a sheet placed above, the shared one answers.
    EXPECT_EQ(ShareSheet::of(view.window()->contentItem()), ShareSheet::shared());
    // The sheet is attached to the root item, not to the button, so the lookup has to climb the
    // button's parents to find it.
    EXPECT_EQ(ShareSheet::of(item("share-button")), &sheet);
}

TEST(ShareSheetFiles, PdfUnlessToldAndFailuresSignalled) {
    auto target = std::make_shared<RecordingTarget>();
    ShareSheet sheet(target);
    QSignalSpy failed(&sheet, &ShareSheet::failed);
    EXPECT_TRUE(sheet.shareFile("%PDF", QStringLiteral("bill.pdf"), nullptr));
    EXPECT_TRUE(sheet.shareFile("a,b", QStringLiteral("sales.csv"), nullptr, QStringLiteral("text/csv")));
    ASSERT_EQ(target->shares.size(), 2u);
    EXPECT_EQ(target->shares[0].mimeType, "application/pdf");
    EXPECT_EQ(target->shares[0].fileName, "bill.pdf");
    EXPECT_EQ(target->shares[0].bytes, "%PDF");
    EXPECT_EQ(target->shares[1].mimeType, "text/csv");
    EXPECT_EQ(failed.count(), 0);
    // Set only after both successes are checked, so the single signal counted below belongs to the
    // failing call.
    target->fail = true;
    EXPECT_FALSE(sheet.shareFile("x", QStringLiteral("x.pdf"), nullptr));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), "Nothing takes that.");
}
