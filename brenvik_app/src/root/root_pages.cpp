#include "brenvik_app/src/root/root_pages.h"

#include <QHash>

namespace brenvik {

namespace {

// Written at start-up and read by the root state, both on the UI thread.
QHash<QString, QUrl>& pages() {
    static QHash<QString, QUrl> registered;
    return registered;
}

} // namespace

bool RootPages::add(const QString& name, const QUrl& source) {
    if (source.isEmpty()) {
        pages().remove(name);
        return true;
    }
    const QString scheme = source.scheme();
    if (name.isEmpty() || !source.isValid() ||
        (scheme != QLatin1String("qrc") && scheme != QLatin1String("file")))
        return false;
    pages().insert(name, source);
    return true;
}

QUrl RootPages::source(const QString& name) {
    return pages().value(name);
}

void RootPages::clearForTesting() {
    pages().clear();
}

} // namespace brenvik
