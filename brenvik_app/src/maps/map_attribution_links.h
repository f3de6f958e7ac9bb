#pragma once

#include "platform/desktop/url_opener.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The base map's credits: the style provider, the OpenMapTiles project and the OpenStreetMap attribution
// page, each opened in the external browser.
class MapAttributionLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    using QObject::QObject;

    static QStringList texts();
    // The build's addresses, in the order of texts().
    static QList<QUrl> addresses();

    Q_INVOKABLE void open(int index) const;

    // Where the links open (tests: a recorder); empty puts back the system browser.
    static void setOpener(platform::UrlOpener opener);
};

} // namespace brenvik
