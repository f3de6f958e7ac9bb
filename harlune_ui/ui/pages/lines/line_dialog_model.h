#pragma once

#include "harlune_model/phone/line_answer.h"
#include "harlune_ui/ui/pages/lines/account_check.h"
#include "harlune_ui/ui/pages/lines/line_form.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

class AnswerPickerState;
class AppModel;

// Adds a phone line or changes one: the form for the chosen provider, its checks, and saving the row.
// Secrets typed into the view are handed over with takeSecret() and live only here, never in the view.
class LineDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the line dialog")
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool adding READ adding CONSTANT)
    Q_PROPERTY(QVariantList providers READ providers CONSTANT)
    Q_PROPERTY(QString provider READ provider NOTIFY changed)
    Q_PROPERTY(bool sip READ sip NOTIFY changed)
    Q_PROPERTY(QVariantList fields READ fields NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(QString preset READ preset NOTIFY changed)
    Q_PROPERTY(QString presetTip READ presetTip NOTIFY changed)
    Q_PROPERTY(bool showAdvancedButton READ showAdvancedButton NOTIFY changed)
    Q_PROPERTY(bool showAdvanced READ showAdvanced NOTIFY changed)
    Q_PROPERTY(QString transport READ transport NOTIFY changed)
    Q_PROPERTY(QVariantList transports READ transports CONSTANT)
    Q_PROPERTY(QString portPlaceholder READ portPlaceholder NOTIFY changed)
    Q_PROPERTY(QString connectionHint READ connectionHint NOTIFY changed)
    Q_PROPERTY(QString passwordHint READ passwordHint CONSTANT)
    Q_PROPERTY(QString footNote READ footNote NOTIFY changed)
    Q_PROPERTY(bool showFxoNote READ showFxoNote NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // "muted", "good" or "bad".
    Q_PROPERTY(QString messageTone READ messageTone NOTIFY changed)
    Q_PROPERTY(QVariantList numberChips READ numberChips NOTIFY changed)
    Q_PROPERTY(bool showCheck READ showCheck NOTIFY changed)
    Q_PROPERTY(bool showTest READ showTest NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
    Q_PROPERTY(QString checkLabel READ checkLabel NOTIFY changed)
    Q_PROPERTY(QString testLabel READ testLabel NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)
    Q_PROPERTY(QObject* answer READ answerPicker CONSTANT)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    LineDialogModel(AppModel* model, std::optional<Json> line, QObject* parent = nullptr);
    ~LineDialogModel() override;

    int revision() const { return _revision; }
    QString title() const;
    bool adding() const { return !_line.has_value(); }
    QVariantList providers() const;
    QString provider() const { return _provider; }
    bool sip() const { return _provider == QLatin1String("sip"); }
    QVariantList fields() const;
    QVariantMap texts() const;
    QVariantList presets() const;
    QString preset() const { return _preset; }
    QString presetTip() const;
    bool showAdvancedButton() const;
    bool showAdvanced() const;
    QString transport() const { return _transport; }
    QVariantList transports() const;
    QString portPlaceholder() const;
    QString connectionHint() const;
    QString passwordHint() const;
    QString footNote() const;
    bool showFxoNote() const { return _provider == QLatin1String("fxo"); }
    // The message may carry a provider's or the engine's words: shown as plain text without direction
    // controls, and cut when huge.
    QString message() const;
    QString messageTone() const;
    QVariantList numberChips() const;
    bool showCheck() const;
    bool showTest() const { return sip(); }
    bool checking() const { return _checking; }
    bool testing() const { return _testing; }
    QString checkLabel() const;
    QString testLabel() const;
    QString saveLabel() const;
    QObject* answerPicker() const;
    AnswerPickerState& picker() const { return *_picker; }
    QVariantMap words() const;
    const Json& saved() const { return _saved; }
    bool accountOk() const { return _accountOk; }
    std::optional<bool> testOk() const { return _testOk; }
    const QList<QString>& numbers() const { return _numbers; }
    bool closed() const { return _closed; }

    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE void setText(const QString& key, const QString& text);
    // The view passes a secret input's text here and then clears the input.
    Q_INVOKABLE void takeSecret(const QString& key, const QString& text);
    Q_INVOKABLE void chooseProvider(const QString& key);
    Q_INVOKABLE void usePreset(const QString& id);
    Q_INVOKABLE void setTransport(const QString& transport);
    Q_INVOKABLE void openAdvanced();
    Q_INVOKABLE void pickNumber(const QString& number);
    Q_INVOKABLE void check();
    Q_INVOKABLE void test();
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

    QCoro::Task<void> runCheck();
    QCoro::Task<void> runTest();
    // True when the line was written and the dialog closed.
    QCoro::Task<bool> runSave();

signals:
    void changed();
    // The dialog is done; the view closes.
    void finished();

private:
    void touch();
    void close();
    void fail(const char* what, const std::exception& error);
    QString secret(const QString& key) const;
    SipForm sipForm() const;
    // The first thing wrong with the SIP form's line, or none.
    std::optional<QString> sipProblem(const SipLine& line) const;
    // Whether the saved line holds this setting; a secret counts when the line keeps its secrets sealed.
    bool savedHas(const QString& key) const;
    std::optional<qint64> lineId() const;
    bool good() const;
    // The config and number to save, or the problem that stops saving.
    struct Draft {
        Json config;
        QString number;
        std::optional<QString> problem;
    };
    Draft draft() const;

    QPointer<AppModel> _model;
    std::optional<Json> _line;
    Json _saved;
    QString _provider;
    QHash<QString, QString> _texts;
    QHash<QString, QString> _secrets;
    QString _preset;
    QString _transport;
    bool _advanced = false;
    AnswerPickerState* _picker = nullptr;
    std::optional<QString> _message;
    bool _checking = false;
    bool _accountOk = false;
    bool _testing = false;
    std::optional<bool> _testOk;
    QList<QString> _numbers;
    bool _closed = false;
    // The message is a problem found on saving: red whatever the last check said.
    bool _problemShown = false;
    int _revision = 0;
};

} // namespace harlune::ui
