#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

class OrderCallsApi;

// "Also call when you cancel a phone order": the engine's setting, loaded when the switch is first shown.
// The switch moves only once the setting is known and nothing runs; a failed change keeps the old value.
class CancelCallSwitchState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(CancelCallSwitchState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool on READ on NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canChange READ canChange NOTIFY changed)
    Q_PROPERTY(bool showRetry READ showRetry NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)

public:
    explicit CancelCallSwitchState(QObject* parent = nullptr);
    ~CancelCallSwitchState() override;

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool loaded() const { return _on.has_value(); }
    bool on() const { return _on.value_or(false); }
    bool busy() const { return _busy; }
    const QString& error() const { return _error; }
    bool canChange() const { return _on.has_value() && !_busy; }
    bool showRetry() const { return !_error.isEmpty() && !_on.has_value(); }
    QString title() const;
    QString subtitle() const;
    QString retryLabel() const;

    // The first showing loads; later ones do not.
    Q_INVOKABLE void start();
    Q_INVOKABLE void load();
    Q_INVOKABLE void change(bool on);
    [[nodiscard]] QCoro::Task<void> loading();
    [[nodiscard]] QCoro::Task<void> changing(bool on);

private:
    std::shared_ptr<const OrderCallsApi> api();

    QPointer<QObject> _engine;
    QString _wording = QStringLiteral("en");
    std::shared_ptr<const OrderCallsApi> _api;
    std::optional<bool> _on{};
    bool _busy = false;
    bool _started = false;
    QString _error{};
    // Newest wins: an answer applies only when no later load or change began after it.
    quint64 _serial = 0;
};

} // namespace brenvik
