#include "harlune_ui/ui/site_preview/web_site_state.h"

namespace harlune::ui {

WebSiteState::WebSiteState(QObject* parent)
    : QObject(parent) {}

QUrl WebSiteState::readAddress(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    // "localhost:8080" reads as the scheme "localhost"; an address with a scheme writes "://" after it
    // (or is a page in itself).
    const QString scheme = url.scheme();
    const bool hasScheme =
        !scheme.isEmpty() && (text.mid(scheme.size()).startsWith(QStringLiteral("://")) ||
                              scheme == QStringLiteral("data") || scheme == QStringLiteral("about"));
    if (url.isValid() && hasScheme)
        return url;
    return QUrl::fromUserInput(text);
}

void WebSiteState::setAddress(const QString& address) {
    if (address == _address)
        return;
    _address = address;
    Q_EMIT addressChanged();
    const QUrl next = readAddress(address);
    // The same page under another spelling is not loaded again.
    if (next == _request)
        return;
    _request = next;
    if (!next.isEmpty())
        ++_loads;
    Q_EMIT requestChanged();
}

void WebSiteState::pageStarted(const QUrl& url) {
    ++_pageLoads;
    _loaded = false;
    _failed = false;
    _pageUrl = url;
    Q_EMIT pageChanged();
}

void WebSiteState::pageFinished(const QUrl& url, bool ok) {
    _loaded = ok;
    _failed = !ok;
    _pageUrl = url;
    Q_EMIT pageChanged();
}

} // namespace harlune::ui

#include "moc_web_site_state.cpp"
