#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/lines/answer_picker.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {

// What a line's per-line control shares: the model, the row it is given, and the engine's last answer.
class LineControlBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    // A row of the table "lines" as the page's rows give it.
    Q_PROPERTY(QVariantMap line READ lineMap WRITE setLineMap NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString reply READ replyText NOTIFY changed)
    Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)

public:
    using QObject::QObject;

    AppModel* model() const { return _model; }
    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    QVariantMap lineMap() const { return _lineMap; }
    void setLineMap(const QVariantMap& line);
    void setLine(const Json& row);
    const Json& line() const { return _line; }
    qint64 lineId() const;
    Json config() const;

    bool busy() const { return _busy; }
    const std::optional<QString>& reply() const { return _reply; }
    QString replyText() const { return _reply.value_or(QString()); }
    bool hasReply() const { return _reply.has_value(); }

signals:
    void changed();

protected:
    virtual void lineChanged() {}
    // Runs one change: busy while it runs, its answer kept as the reply; a failure is logged and toasted.
    // The change is started inside, so that one that fails at once is handled the same way.
    QCoro::Task<void> run(std::function<QCoro::Task<QString>()> start, QString what);

private:
    QPointer<AppModel> _model;
    QVariantMap _lineMap;
    Json _line = Json::object();
    bool _busy = false;
    std::optional<QString> _reply;
};

// Who takes a line's calls, applied to the engine as soon as it is picked.
class LineAnswerControl : public LineControlBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(LineAnswerState)
    Q_PROPERTY(harlune::ui::AnswerPickerState* picker READ picker CONSTANT)

public:
    explicit LineAnswerControl(QObject* parent = nullptr);

    AnswerPickerState* picker() { return &_picker; }
    // Sends the answer to the engine; completes with its answer shown.
    QCoro::Task<void> apply(LineAnswer answer);

protected:
    void lineChanged() override;

private:
    void syncPicker();
    AnswerPickerState _picker;
};

// Whether the engine answers a Twilio or landline gateway line at all.
class InboundSwitch : public LineControlBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(InboundSwitchState)
    Q_PROPERTY(bool checked READ checked NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY changed)

public:
    using LineControlBase::LineControlBase;

    bool checked() const;
    QString label() const;
    // Shown while a non-gateway line is answered here.
    QString note() const;
    QString appName() const { return _appName; }
    void setAppName(const QString& name);

    Q_INVOKABLE void toggle(bool on);
    QCoro::Task<void> turn(bool on);

private:
    QString _appName;
};

} // namespace harlune::ui
