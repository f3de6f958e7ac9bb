#pragma once

#include "harlune_ui/theme/theme.h"

#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <memory>

namespace harlune::ui::testing {

/** Appearance and reading direction of a loaded view. */
struct Look {
    bool dark{false};
    bool rtl{false};
};

/** A look and the name its screenshots take. */
struct NamedLook {
    const char* name;
    Look look;
};
/** Light, dark and right to left: the looks a view's screenshots are taken in. */
inline constexpr NamedLook kThreeLooks[] = {{"light", {}}, {"dark", {true, false}}, {"rtl", {false, true}}};

/**
 * Loads a component or page offscreen over whatever objects the test passes in, finds controls by
 * objectName, clicks and types like a user, and saves what it shows as PNG.
 */
class ViewHarness {
public:
    /** Views import QtQuick, QtQuick.Layouts, the theme and `modules` (by default the kit, "Harlune.Ui"). */
    explicit ViewHarness(QStringList modules = {QStringLiteral("Harlune.Ui")});
    ~ViewHarness();

    /** QML placed inside a padded page of the kit's background; `context` objects become properties. */
    QQuickItem* load(const QString& body, QSize size = {520, 240}, Look look = {},
                     const QVariantMap& context = {});
    /** A whole file of the module (for example "KitGallery.qml"), filling the window. */
    QQuickItem* loadFile(const QString& file, QSize size, Look look = {});
    /** Last error text of a failed load (empty when it loaded). */
    QString errors() const { return _errors; }

    QQuickItem* find(const QString& objectName) const;
    template <typename T>
    T* findAs(const QString& objectName) const {
        return qobject_cast<T*>(find(objectName));
    }
    QVariant property(const QString& objectName, const char* name) const;

    void click(QQuickItem* item);
    void click(const QString& objectName);
    void type(const QString& objectName, const QString& text);
    /** Runs pending layout and renders a frame. */
    QImage grab();
    /** Saves the current frame under the shots folder; returns the path. */
    QString savePng(const QString& name);
    static QString shotsDir();

    Theme* theme() const;
    QQmlEngine& engine() { return *_engine; }
    QQuickWindow* window() const { return _window.get(); }
    QQuickItem* root() const { return _root; }

private:
    QQuickItem* create(const QByteArray& qml, const QUrl& url, QSize size, Look look,
                       const QVariantMap& context);

    QString imports() const;

    QStringList _modules{};
    std::unique_ptr<QQmlEngine> _engine{};
    std::unique_ptr<QQuickWindow> _window{};
    QPointer<QQuickItem> _root{};
    QString _errors{};
};

} // namespace harlune::ui::testing
