#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace harlune::ui {

/**
 * @brief Whether websites can be shown inside the application. When they cannot, the previews offer to open
 * the site in the browser instead. One switch for the whole process.
 *
 * The web engine cannot be shown when HARLUNE_NO_WEB_VIEW is set (to anything but "0"), and as the root user
 * unless QTWEBENGINE_DISABLE_SANDBOX is set: the browser engine refuses to start there and would end the
 * program. A program that shows websites calls prepare() in main() before it makes its QGuiApplication.
 */
class WebViewSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    static WebViewSupport& instance();
    static WebViewSupport* create(QQmlEngine* engine, QJSEngine* script);

    /** @brief Starts the web engine's set-up where it can run and switches the web views on. */
    static void prepare();
    /** @brief Why the web engine cannot run here; empty when it can. */
    static QString blockedBecause();
    /**
     * @brief Switches the web views on (where the web engine can run) or off (every preview shows its
     * browser fallback). Views made afterwards follow; views already shown keep what they show.
     */
    void setEnabled(bool on);

    bool available() const { return _available; }

Q_SIGNALS:
    void availableChanged();

private:
    WebViewSupport() = default;

    bool _available{false};
};

} // namespace harlune::ui
