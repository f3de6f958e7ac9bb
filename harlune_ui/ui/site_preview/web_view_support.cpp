/*
 * Decides whether the web engine can run in this process and keeps the answer in one object shared
 * by C++ and QML. prepare() gives up if the application already exists or blockedBecause() names a
 * reason; otherwise it initialises the engine and then turns the switch on. setEnabled() asks
 * blockedBecause() again, so no caller can switch web views on where they are blocked.
 */
#include "harlune_ui/ui/site_preview/web_view_support.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcSitePreview, "harlune.ui.site_preview")

namespace harlune::ui {

WebViewSupport& WebViewSupport::instance() {
    static WebViewSupport* const support = new WebViewSupport;
    return *support;
}

WebViewSupport* WebViewSupport::create(QQmlEngine*, QJSEngine*) {
    WebViewSupport* support = &instance();
    // Without this the QML engine would own the object and delete it on its way out, leaving
    // instance() with a dangling reference.
    QJSEngine::setObjectOwnership(support, QJSEngine::CppOwnership);
    return support;
}

QString WebViewSupport::blockedBecause() {
    const QByteArray off = qgetenv("HARLUNE_NO_WEB_VIEW");
    if (!off.isEmpty() && off != "0")
        return QStringLiteral("HARLUNE_NO_WEB_VIEW is set");
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return QStringLiteral("the web engine does not run as root with its sandbox on");
    return {};
}

void WebViewSupport::prepare() {
    if (QCoreApplication::instance()) {
        qCWarning(lcSitePreview) << "The web view is prepared after the application started; websites are "
                                    "opened in the browser instead";
        return;
    }
    const QString blocked = blockedBecause();
    if (!blocked.isEmpty()) {
        qCInfo(lcSitePreview) << "Websites open in the browser:" << blocked;
        return;
    }
    QtWebEngineQuick::initialize();
    instance().setEnabled(true);
}

void WebViewSupport::setEnabled(bool on) {
    const bool available = on && blockedBecause().isEmpty();
    if (available == _available)
        return;
    _available = available;
    Q_EMIT availableChanged();
}

} // namespace harlune::ui

#include "moc_web_view_support.cpp"
