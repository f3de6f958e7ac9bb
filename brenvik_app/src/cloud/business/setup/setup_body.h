#pragma once

#include "brenvik_app/src/cloud/business/setup/setup_flow.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What every step body of the set-up shares: its message line, and the save the flow runs on Next. The
// flow finds the body of the step on show through registerBody; a step without a body saves nothing.
class SetupBodyState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::SetupFlowState* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)

public:
    explicit SetupBodyState(QObject* parent = nullptr);
    ~SetupBodyState() override;

    SetupFlowState* flow() const { return _flow; }
    // Tells the flow this is the body on show.
    void setFlow(SetupFlowState* flow);
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }

    // Next: true lets the flow record the step and move on; false keeps the person on it (the body shows
    // why). What it throws reaches the flow's message line. By default: true.
    virtual QCoro::Task<bool> save();
    // "Continue later": by default the body's own save, its answer unused.
    virtual QCoro::Task<void> saveForLater();

    // The business API of the flow that holds this body; fails with BusinessNotConnected before the
    // business exists, so only the steps after it use it.
    RpcBusinessApi flowApi() const;
    // The current workspace's id for "/api/t/" paths; empty without one.
    QString tenant() const;

    // Shows the message and answers false, for a save that refuses.
    bool fail(const QString& message);
    Q_INVOKABLE void clearError();
    void setError(std::optional<QString> error);

signals:
    void flowChanged();
    void changed();

protected:
    // The flow was set: a body may start loading.
    virtual void started() {}

private:
    QPointer<SetupFlowState> _flow{};
    std::optional<QString> _error{};
};

// A body that first reads something from the business when it opens: a loading placeholder until then,
// only its message line when the read failed. Each body overrides loadData and keeps what it read.
class SetupLoadingBodyState : public SetupBodyState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "failed" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)

public:
    explicit SetupLoadingBodyState(QObject* parent = nullptr);

    QString state() const;
    bool loaded() const { return _loaded; }

protected:
    // Reads and keeps the body's value; what it throws becomes the message line.
    virtual QCoro::Task<void> loadData();
    void started() override;

private:
    QCoro::Task<void> runLoad();

    bool _loaded = false;
};

} // namespace brenvik
