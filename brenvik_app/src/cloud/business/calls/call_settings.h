#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// "Call settings": whether the assistant records calls and how many calls it takes at the same time. The
// values are the engine model's, read each time it changes; the page keeps no copy. One change runs at a
// time (both controls are off while it runs); a failed change's sentence stays until the next one starts.
class BusinessCallSettingsState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessCallSettingsState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool recordCalls READ recordCalls NOTIFY changed)
    Q_PROPERTY(int lines READ lines NOTIFY changed)
    Q_PROPERTY(int maxLines READ maxLines NOTIFY changed)
    // [{value, label}] for 1 to maxLines, labels in local digits.
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    // The choice showing `lines`; -1 when it is not among them.
    Q_PROPERTY(int shownChoice READ shownChoice NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // A plan cannot offer more than this many; a larger figure is read as this.
    static constexpr int mostChoices = 100;

    explicit BusinessCallSettingsState(QObject* parent = nullptr);
    ~BusinessCallSettingsState() override;

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool busy() const { return _busy; }
    const QString& error() const { return _error; }
    bool recordCalls() const;
    int lines() const;
    // At least 1 and at most mostChoices.
    int maxLines() const;
    QVariantList choices() const;
    int shownChoice() const;
    QVariantMap words() const;

    Q_INVOKABLE void setRecordCalls(bool on);
    Q_INVOKABLE void setLines(int count);
    // Runs one change of the model; refused (false) while another runs.
    bool run(std::function<QCoro::Task<void>(harlune::ui::AppModel&)> action);
    [[nodiscard]] QCoro::Task<void> running(std::function<QCoro::Task<void>(harlune::ui::AppModel&)> action);

private:
    harlune::ui::AppModel* model() const;

    QPointer<QObject> _engine;
    QMetaObject::Connection _watch;
    QString _wording = QStringLiteral("en");
    bool _busy = false;
    QString _error{};
};

} // namespace brenvik
