#include "harlune_ui/theme/engine_setup.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Every view the program ships compiles with the imports it names itself: a type it uses from a module it
// does not import is found only when the view is first shown, and then the owner sees an empty page.
TEST(ShippedViews, everyViewCompilesWithItsOwnImports) {
    QQmlEngine engine;
    harlune::ui::setUpEngine(engine);
    QStringList failed;
    int views = 0;
    for (const QString& root : {QStringLiteral(":/Brenvik"), QStringLiteral(":/Harlune")}) {
        QDirIterator files(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QQmlComponent view(&engine, QUrl(QStringLiteral("qrc") + path), QQmlComponent::PreferSynchronous);
            ++views;
            if (view.isError())
                failed << view.errorString().trimmed();
        }
    }
    EXPECT_GT(views, 500) << "the program's views were not found in its resources";
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " views do not compile:\n"
                                  << failed.join(u'\n').toStdString();
}

} // namespace
} // namespace brenvik
