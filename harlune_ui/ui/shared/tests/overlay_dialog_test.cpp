#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "harlune_ui/testing/view_harness.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

QUrl writeQml(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return QUrl::fromLocalFile(file.fileName());
}

TEST(OverlayDialog, ADialogThatDoesNotCompileIsReportedInsteadOfMade) {
    QTemporaryDir dir;
    testing::ViewHarness view{{"Harlune.Ui"}};
    QQuickItem* root = view.load(QStringLiteral("Item {}"));
    ASSERT_TRUE(root) << view.errors().toStdString();

    const QUrl broken =
        writeQml(dir, QStringLiteral("Broken.qml"), "import QtQuick.Controls\nPopup { rtl: }\n");
    EXPECT_TRUE(makeOverlayDialog(root, broken, {}).isNull());

    const QUrl good = writeQml(dir, QStringLiteral("Good.qml"),
                               "import QtQuick.Controls\nPopup { property bool rtl: false }\n");
    const QPointer<QObject> dialog = makeOverlayDialog(root, good, {});
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->parent(), view.window()->contentItem());
}

} // namespace
} // namespace harlune::ui
