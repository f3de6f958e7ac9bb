#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudApp;

// Fills the cloud root view's seams with the screens of this build that the root view cannot know itself:
// the step-up dialog answers the session's demands for a fresh code, coming back from a card checkout
// opens its purchase result page, and this device prints the business's tickets as its print station; the
// owners' frame asks the hub's phone check. While the window is up the push service shows its short lines
// on `messenger` and its call notes through callNoteWanted (on the hub's pages when they are up), and the
// call layer follows the process's call controller.
class CloudModeSeams : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ appObject WRITE setAppObject NOTIFY appChanged)
    // A SnackMessenger for the push service's lines; null: they wait for one.
    Q_PROPERTY(QObject* messenger READ messenger WRITE setMessenger NOTIFY messengerChanged)
    Q_PROPERTY(QObject* callController READ callController CONSTANT)

public:
    using QObject::QObject;
    ~CloudModeSeams() override;

    QObject* appObject() const;
    void setAppObject(QObject* app);
    QObject* messenger() const { return _messenger.data(); }
    void setMessenger(QObject* messenger);
    QObject* callController() const;

signals:
    void appChanged();
    void messengerChanged();
    void callNoteWanted(const QString& title, const QString& note);

private:
    void takePushShowers();
    void releasePushShowers();

    QPointer<CloudApp> _app{};
    QPointer<QObject> _messenger{};
    bool _showing = false;
};

} // namespace brenvik
