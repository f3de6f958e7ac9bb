#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace brenvik {

// A guest confirms the e-mail address ("email") or phone number ("text") given with an order: asks for a
// six-digit code and types it back. One request runs at a time; the service alone limits repeated requests.
class GuestOrderVerificationCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString channel READ channel NOTIFY changed)
    // What the guest typed; Persian and Arabic-Indic digits are read as ASCII ones.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool codeReady READ codeReady NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString codeLabel READ codeLabel NOTIFY changed)
    Q_PROPERTY(QString codeHelp READ codeHelp NOTIFY changed)
    Q_PROPERTY(QString verifyLabel READ verifyLabel NOTIFY changed)
    Q_PROPERTY(QString requestLabel READ requestLabel NOTIFY changed)

public:
    using RequestCode = std::function<QCoro::Task<void>()>;
    using ConfirmCode = std::function<QCoro::Task<void>(QString)>;

    explicit GuestOrderVerificationCard(QObject* parent = nullptr);

    // The channel ("email" or "text") and the two requests behind the buttons.
    void bind(QString channel, RequestCode requestCode, ConfirmCode confirmCode);

    // The typed code trimmed, its digits made ASCII.
    static QString normalisedCode(const QString& typed);
    // Exactly six ASCII digits once normalised.
    static bool isCodeReady(const QString& typed);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& channel() const { return _channel; }
    const QString& code() const { return _code; }
    void setCode(const QString& code);
    bool sent() const { return _sent; }
    bool busy() const { return _busy; }
    bool codeReady() const { return isCodeReady(_code); }
    QString error() const;
    QString title() const { return word(QStringLiteral("Title")); }
    QString explanation() const { return word(QStringLiteral("Explain")); }
    QString notice() const { return word(QStringLiteral("Sent")); }
    QString codeLabel() const { return word(QStringLiteral("CodeLabel")); }
    QString codeHelp() const;
    QString verifyLabel() const { return word(QStringLiteral("Verify")); }
    QString requestLabel() const;

    // Asks for a code, or with `confirm` sends the typed one; nothing while one runs.
    Q_INVOKABLE void act(bool confirm = false);
    // The same, finished when the request and its changes of state are.
    QCoro::Task<void> run(bool confirm);

signals:
    void changed();
    // A code was accepted.
    void verified();

private:
    QString word(const QString& suffix) const;

    QString _wording = QStringLiteral("en");
    QString _channel = QStringLiteral("email");
    QString _code{};
    bool _sent = false;
    bool _busy = false;
    std::exception_ptr _error{};
    RequestCode _requestCode{};
    ConfirmCode _confirmCode{};
};

} // namespace brenvik
