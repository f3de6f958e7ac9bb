#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudApp;

// Fills the cloud root view's seams with the screens of this build that the root view cannot know itself:
// the step-up dialog answers the session's demands for a fresh code, and coming back from a card checkout
// opens its purchase result page; the owners' frame asks the hub's phone check.
class CloudModeSeams : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ appObject WRITE setAppObject NOTIFY appChanged)

public:
    using QObject::QObject;

    QObject* appObject() const;
    void setAppObject(QObject* app);

signals:
    void appChanged();

private:
    QPointer<CloudApp> _app{};
};

} // namespace brenvik
