#pragma once

#include "harlune_ui/state/app_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

namespace harlune::ui {

// The model an action started with; std::logic_error once it is gone (nothing more is written then).
AppModel& aliveModel(const QPointer<AppModel>& model);

// What every admin page's view model shares: the engine model it reads and writes, the item its dialogs
// open over, and a guarded start for the actions QML triggers, whose failures reach the owner as a toast.
class AdminPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    Q_PROPERTY(QObject* view READ viewObject WRITE setViewObject NOTIFY changed)

public:
    using QObject::QObject;

    AppModel* app() const { return _model; }
    QObject* modelObject() const;
    void setModelObject(QObject* model);
    QQuickItem* context() const { return _view; }
    QObject* viewObject() const;
    void setViewObject(QObject* view);
    // A column of a row as shown: text only (other types empty), direction controls out, cut when huge.
    Q_INVOKABLE QString shown(const QVariant& value) const;

signals:
    void changed();

protected:
    // Runs the action to its end; a failure is logged and toasted.
    void run(QCoro::Task<void> task);
    virtual void modelSet() {}

private:
    QPointer<AppModel> _model{};
    QPointer<QQuickItem> _view{};
    QMetaObject::Connection _watch{};
};

} // namespace harlune::ui
