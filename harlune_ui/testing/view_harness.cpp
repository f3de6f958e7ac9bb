/*
 * Wraps a test's QML in a small page, creates it in a window with its own engine, and plays clicks
 * and typing into it. load and loadFile differ in the source they build and both end in create,
 * which deletes the earlier view, so item pointers kept from one load must not be used after the
 * next. Clicks and typing on a found item end in a grab, so a test reads the state after a
 * rendered frame.
 */
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/theme/engine_setup.h"
#include "platform/testing/checkout_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QTest>

namespace harlune::ui::testing {

ViewHarness::ViewHarness(QStringList modules)
    : _modules(std::move(modules))
    , _engine(std::make_unique<QQmlEngine>())
    , _window(std::make_unique<QQuickWindow>()) {
    setUpEngine(*_engine);
}

ViewHarness::~ViewHarness() {
    // The view goes first, while the window that shows it and the engine that runs its bindings
    // still stand. A view already gone reads as null through the QPointer, and deleting null does
    // nothing.
    delete _root.data();
    // Delegates a view let go of are deleted later; they must go while their engine is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _window.reset();
    _engine.reset();
}

QString ViewHarness::imports() const {
    QString out = QStringLiteral("import QtQuick\nimport QtQuick.Layouts\nimport Harlune.Ui.Theme\n");
    for (const QString& module : _modules)
        out += QStringLiteral("import ") + module + u'\n';
    return out;
}

// The type id is looked up once per process and kept, so a first call before the type is
// registered would keep -1 for the whole run. The instance is asked of this harness's own engine.
Theme* ViewHarness::theme() const {
    static const int id = qmlTypeId("Harlune.Ui.Theme", 1, 0, "Theme");
    return _engine->singletonInstance<Theme*>(id);
}

QQuickItem* ViewHarness::load(const QString& body, QSize size, Look look, const QVariantMap& context) {
    // The fakes a test passes become properties of the page, so the body reaches them by name.
    QString properties;
    // Only declares the names; create hands over the values as initial properties. Each key must
    // therefore be a valid QML property name.
    for (auto it = context.begin(); it != context.end(); ++it)
        properties += QStringLiteral(" property var %1\n").arg(it.key());
    // One arg call fills all four places in a single pass, so a "%1" or "%2" inside the body stays
    // as written. Chained calls would replace it.
    QString qml =
        QStringLiteral("%4Rectangle {\n color: Theme.colors.pageBg\n%3"
                       " LayoutMirroring.enabled: %1\n LayoutMirroring.childrenInherit: true\n"
                       " Column {\n  x: 16; y: 16; width: parent.width - 32; spacing: 8\n%2\n }\n}\n")
            .arg(look.rtl ? QStringLiteral("true") : QStringLiteral("false"), body, properties, imports());
    return create(qml.toUtf8(), QUrl(QStringLiteral("qrc:/harness/View.qml")), size, look, context);
}

// "KitGallery.qml" becomes the type "KitGallery", so the file must be a type that one of the
// imported modules offers.
QQuickItem* ViewHarness::loadFile(const QString& file, QSize size, Look look) {
    const QString qml =
        QStringLiteral("%3%1 {\n anchors.fill: parent\n"
                       " LayoutMirroring.enabled: %2\n LayoutMirroring.childrenInherit: true\n}\n")
            .arg(QString(file).remove(QStringLiteral(".qml")),
                 look.rtl ? QStringLiteral("true") : QStringLiteral("false"), imports());
    return create(qml.toUtf8(), QUrl(QStringLiteral("qrc:/harness/Page.qml")), size, look, {});
}

QQuickItem* ViewHarness::create(const QByteArray& qml, const QUrl& url, QSize size, Look look,
                                const QVariantMap& context) {
    delete _root.data();
    _errors.clear();
    // Set before the view is created, so its bindings see the right colours from their first run.
    theme()->setDark(look.dark);
    QQmlComponent component(_engine.get());
    component.setData(qml, url);
    if (!component.isReady()) {
        _errors = component.errorString();
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(context);
    if (!object) {
        _errors = component.errorString();
        return nullptr;
    }
    _root = qobject_cast<QQuickItem*>(object);
    if (!_root) {
        _errors = QStringLiteral("the view is not an item");
        delete object;
        return nullptr;
    }
    _window->resize(size);
    // This sets the visual parent only, not an owner, which is why the harness deletes the view
    // itself.
    _root->setParentItem(_window->contentItem());
    _root->setSize(size);
    _window->show();
    // A window that is not exposed in time leaves a text in errors(), yet the view is still
    // returned.
    if (!QTest::qWaitForWindowExposed(_window.get()))
        _errors = QStringLiteral("the window was never exposed");
    grab();
    return _root;
}

QQuickItem* ViewHarness::find(const QString& objectName) const {
    return findItem(_root, objectName);
}

QVariant ViewHarness::property(const QString& objectName, const char* name) const {
    QQuickItem* item = find(objectName);
    return item ? item->property(name) : QVariant();
}

void ViewHarness::click(QQuickItem* item) {
    if (!item)
        return;
    clickItem(_window.get(), item);
    grab();
}

// A name that is not found gives null, and the click is skipped without a failure; a test has to
// check the effect.
void ViewHarness::click(const QString& objectName) {
    click(find(objectName));
}

void ViewHarness::type(const QString& objectName, const QString& text) {
    QQuickItem* item = find(objectName);
    if (!item)
        return;
    typeInto(_window.get(), item, text);
    grab();
}

QImage ViewHarness::grab() {
    return _window->grabWindow();
}

QString ViewHarness::shotsDir() {
#ifdef HARLUNE_UI_SHOTS_DIR
    return platform::testing::buildPath(QStringLiteral(HARLUNE_UI_SHOTS_DIR));
#else
    return QDir::tempPath() + QStringLiteral("/harlune_ui_shots");
#endif
}

// An earlier picture of the same name is replaced. The path comes back whether or not the save
// worked, so expectRendersInEveryLook checks that the file exists.
QString ViewHarness::savePng(const QString& name) {
    QDir().mkpath(shotsDir());
    const QString path = shotsDir() + u'/' + name + QStringLiteral(".png");
    grab().save(path);
    return path;
}

} // namespace harlune::ui::testing

#include "moc_fake_model.cpp"
