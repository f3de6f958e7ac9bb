#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {
class TextController;
}

namespace platform {
class ClockTimers;
}

namespace brenvik {

class CloudSession;
class ControlApi;

// What the phone verification panel and offer share: the session they follow (its client, the loaded
// account's id and the workspace's country), the number input with the phone field's reader, and the wording.
// A change of the account id reaches the view's own accountChanged once the view has started.
class PhoneVerificationForm : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    // The CloudSession followed.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* numberInput READ numberInput CONSTANT)
    // The phone field's starting country: the workspace's, when there is one.
    Q_PROPERTY(QString country READ country NOTIFY changed)

public:
    explicit PhoneVerificationForm(QObject* parent = nullptr);
    ~PhoneVerificationForm() override;

    // The countdown's timers of the verification screen; null: the system clock's.
    platform::ClockTimers* timers = nullptr;

    void classBegin() override {}
    // The view is built: its first run.
    void componentComplete() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    // Without a session: the client and the account id directly.
    void setApi(ControlApi* api) { _api = api; }
    void setAccountId(std::optional<QString> accountId);
    const std::optional<QString>& accountId() const { return _accountId; }
    void setCountry(const QString& country);
    const QString& country() const { return _country; }
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    harlune::ui::TextController* numberInput() const { return _numberInput; }
    bool started() const { return _started; }

    // A fixed text of the view in the current wording.
    Q_INVOKABLE QString word(const QString& name) const;
    // The phone field hands over its number reader.
    Q_INVOKABLE void registerNumberReader(QObject* field);

Q_SIGNALS:
    void changed();

protected:
    void notify() { Q_EMIT changed(); }
    // The number to send: what the phone field reads, else the input's trimmed text.
    QString typedNumber() const;
    ControlApi* api() const { return _api; }
    CloudSession* session() const; // out of line: the cast needs the whole session class

    // The first run, once the view is built.
    virtual void begin() = 0;
    // The account id changed after the start.
    virtual void accountChanged() = 0;
    // A new session (or none) is followed.
    virtual void sessionChanged() {}

private:
    void followSession();

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionConnection{};
    ControlApi* _api = nullptr;
    std::optional<QString> _accountId{};
    QString _country{};
    QString _locale = QStringLiteral("en");
    harlune::ui::TextController* _numberInput = nullptr;
    std::function<QString()> _numberReader{};
    bool _started = false;
};

} // namespace brenvik
