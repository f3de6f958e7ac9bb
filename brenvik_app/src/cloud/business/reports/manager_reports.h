#pragma once

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The reports page of one business app: the engine's standard reports, the manager's saved ones
// (removable by position) and, where the engine allows it, a question that becomes a new saved report.
// Calls never overlap: while one runs every control that sends one is disabled.
class ManagerReportsState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The engine model (harlune::ui::AppModel); its own ManagerExtrasApi is made on first use.
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY changed)
    // The business app every call is about.
    Q_PROPERTY(qint64 app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(bool canAsk READ canAsk NOTIFY changed)
    // One card per report, standard first: {"key", "title", "total", "error", "form" ("chart", "table",
    // "number"), "rows" [{"label", "valueText", "value"}], "axis", "empty", "index" (position in "mine",
    // -1 for a standard report)}.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr int kLongestQuestion = 300;

    explicit ManagerReportsState(QObject* parent = nullptr);

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    void setEngine(harlune::ui::AppModel* engine);
    qint64 app() const { return _app; }
    void setApp(qint64 app);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool busy() const { return _busy; }
    bool loaded() const { return _data.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    const QString& question() const { return _question; }
    void setQuestion(const QString& question);
    bool canAsk() const;
    const std::optional<Json>& data() const { return _data; }
    QVariantList cards() const;
    QVariantMap words() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void ask();
    Q_INVOKABLE void remove(int index);

    QCoro::Task<void> _load();
    QCoro::Task<void> _run(QString name, Json params);

private:
    void maybeOpen();
    QVariantMap cardOf(const Json& report, int index) const;
    QString pick(const QString& english, const QString& persian) const;

    QPointer<QObject> _engine{};
    std::unique_ptr<ManagerExtrasApi> _api{};
    qint64 _app = 0;
    bool _hasApp = false;
    bool _opened = false;
    QString _wording = QStringLiteral("en");
    std::optional<Json> _data{};
    std::optional<QString> _error{};
    bool _busy = false;
    QString _question{};
};

} // namespace brenvik
