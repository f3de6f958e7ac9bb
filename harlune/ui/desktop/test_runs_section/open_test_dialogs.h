#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace harlune::desk {

// The test runs section's two dialogs, each opened as a modal dialog in the overlay of the window of `from`
// over the desktop's state `appState`, made fresh every time and deleted once closed. Null (logged) when
// `from` is not shown.
QPointer<QObject> openTestCallDialog(QQuickItem* from, QObject* appState);
QPointer<QObject> openRunScenariosDialog(QQuickItem* from, QObject* appState);

// The same for views: TestDialogs.openTestCall(item, appState), `item` being any shown item of the view.
class TestDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void openTestCall(QObject* from, QObject* appState) const;
    Q_INVOKABLE void openRunScenarios(QObject* from, QObject* appState) const;
};

} // namespace harlune::desk
