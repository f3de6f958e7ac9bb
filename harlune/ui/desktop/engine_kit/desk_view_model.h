#pragma once

#include "harlune/state/app_state.h"
#include "platform/async/owned_work.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace harlune::desk {

// The base of the desktop's engine views: the view sets `model` to the desktop's state (the shell's model);
// the view model reads the engine through it and re-reads whenever the state notifies. A model that is
// not the desktop's state is ignored, so the view shows nothing of the engine.
class DeskViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
public:
    explicit DeskViewModel(QObject* parent = nullptr);
    ~DeskViewModel() override;

    QObject* modelObject() const;
    void setModelObject(QObject* model);
    AppState* state() const { return _state.data(); }
    // Null without a state.
    harlune::AppEngine* engine() const;

signals:
    void modelChanged();
    // The view's values may have changed: QML re-reads the properties that notify with it.
    void changed();

protected:
    // Once, when the first state is set: what the view starts as it is created.
    virtual void attached() {}
    // When a state is set and whenever it notifies; by default the view re-reads everything.
    virtual void stateChanged() { emit changed(); }
    // A short message to the person, through the state.
    void toast(const QString& text) const;
    // Starts work that nothing awaits; a failure is shown as its sentence. The work belongs to the view
    // model: destroying it cancels workCancel(), which the work passes to what it waits on, so it ends
    // with the view instead of staying suspended.
    void run(QCoro::Task<void> task);
    QPointer<platform::CancelSource> workCancel() const { return _work.cancelSource(); }

private:
    QPointer<AppState> _state;
    QMetaObject::Connection _watch;
    bool _attached = false;
    // Last: destroyed first, while what the work touches on its way out still stands.
    platform::OwnedWork _work;
};

} // namespace harlune::desk
