#pragma once

#include "harlune/state/app_state.h"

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
    // Starts work that nothing awaits; a failure is shown as its sentence.
    void run(QCoro::Task<void> task);

private:
    QPointer<AppState> _state;
    QMetaObject::Connection _watch;
    bool _attached = false;
};

} // namespace harlune::desk
