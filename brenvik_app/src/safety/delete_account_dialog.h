#pragma once

#include "brenvik_app/src/safety/account_deletion.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"
#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class ControlApi;

// The account deletion dialog's state: the numbers of an owner's businesses and what becomes of them, the
// typed confirmation and the delete request. It answers once, through answered(); after closed() nothing
// that arrives late is applied.
class DeleteAccountDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeleteAccountDialogState)
    QML_UNCREATABLE("made by showDeleteAccountDialog")
    Q_PROPERTY(harlune::ui::TextController* confirmField READ confirmField CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(bool ownsBusiness READ ownsBusiness CONSTANT)
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(bool loadingNumbers READ loadingNumbers NOTIFY changed)
    Q_PROPERTY(QString numbersProblem READ numbersProblem NOTIFY changed)
    Q_PROPERTY(QString numbersChoice READ numbersChoice NOTIFY changed)
    // One {key, text} per number, in the answer's order.
    Q_PROPERTY(QVariantList numberLines READ numberLines NOTIFY changed)
    // The two choices: {value, key, title, subtitle}.
    Q_PROPERTY(QVariantList choices READ choices CONSTANT)
    Q_PROPERTY(QString numbersHeading READ numbersHeading NOTIFY changed)
    Q_PROPERTY(QString paragraph READ paragraph CONSTANT)
    Q_PROPERTY(QString typeToConfirm READ typeToConfirm CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)

public:
    // `api` must outlive the requests the dialog starts.
    DeleteAccountDialogState(ControlApi& api, QString email, bool ownsBusiness, QString wording,
                             QObject* parent = nullptr);

    harlune::ui::TextController* confirmField() { return &_confirmField; }
    const QString& email() const { return _email; }
    bool ownsBusiness() const { return _ownsBusiness; }
    const QString& wording() const { return _wording; }
    QString problem() const { return _problem.value_or(QString()); }
    bool hasProblem() const { return _problem.has_value(); }
    bool deleting() const { return _deleting; }
    bool loadingNumbers() const { return _loadingNumbers; }
    const std::optional<QList<DeletableNumber>>& numbers() const { return _numbers; }
    QString numbersProblem() const { return _numbersProblem.value_or(QString()); }
    bool hasNumbersProblem() const { return _numbersProblem.has_value(); }
    QString numbersChoice() const { return _numbersChoice.value_or(QString()); }
    QVariantList numberLines() const;
    QVariantList choices() const;
    QString numbersHeading() const;
    QString paragraph() const;
    QString typeToConfirm() const;
    QString confirmLabel() const;
    bool canDelete() const;
    bool closed() const { return _closed; }

    // What the dialog does as it opens: the numbers of an owner are loaded.
    Q_INVOKABLE void open();
    Q_INVOKABLE void loadNumbers();
    // "delete" or "keep"; ignored while deleting.
    Q_INVOKABLE void choose(const QString& value);
    // The delete button.
    Q_INVOKABLE void confirm();
    // "Keep my account": answers false, not while deleting.
    Q_INVOKABLE void keep();
    // The back or escape action may close the dialog only while no delete request runs.
    Q_INVOKABLE bool mayClose() const { return !_deleting; }
    // "How deletion works".
    Q_INVOKABLE void openHow();
    // The dialog went away (with or without an answer): late outcomes are dropped from now on.
    Q_INVOKABLE void markClosed();

    QCoro::Task<void> _loadNumbers();
    QCoro::Task<void> _delete();

    // Where "How deletion works" leads, and how it is opened (the system browser unless replaced).
    static QUrl howAddress();
    platform::UrlOpener openUrl{};

signals:
    // The dialog's answer: true only after the account was deleted.
    void answered(bool deleted);

private:
    QString word(const QString& name) const;
    QString numberLine(const DeletableNumber& number) const;
    bool numbersSettled() const;

    ControlApi& _api;
    QString _email;
    bool _ownsBusiness = false;
    QString _wording;
    harlune::ui::TextController _confirmField;
    std::optional<QString> _problem{};
    bool _deleting = false;
    std::optional<QList<DeletableNumber>> _numbers{};
    std::optional<QString> _numbersChoice{};
    std::optional<QString> _numbersProblem{};
    bool _loadingNumbers = false;
    bool _closed = false;
};

// Shows the deletion dialog over the window of `context` (a tap outside does not close it). When it answers
// true, runs `onDeleted` (the session's sign-out) and answers true; otherwise false.
QCoro::Task<bool> showDeleteAccountDialog(QQuickItem* context, ControlApi& api, bool ownsBusiness,
                                          QString email, std::function<QCoro::Task<void>()> onDeleted);

// The account page's deletion row: what it shows and the dialog its button opens. The page gives it the
// session (its client, and its sign-out after a deletion), the account's e-mail and whether it owns a
// business.
class DeleteAccountTileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession.
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY inputsChanged)
    Q_PROPERTY(QString email MEMBER email NOTIFY inputsChanged)
    Q_PROPERTY(bool ownsBusiness MEMBER ownsBusiness NOTIFY inputsChanged)

public:
    using QObject::QObject;

    QObject* session() const { return _session; }
    void setSession(QObject* session);

    // Opens the dialog from `context`; one at a time.
    Q_INVOKABLE void open(QQuickItem* context);
    QCoro::Task<void> _run(QQuickItem* context, ControlApi& client,
                           std::function<QCoro::Task<void>()> signOut);

    QString email{};
    bool ownsBusiness = false;
    // Replaces the session's client and sign-out (tests).
    ControlApi* api = nullptr;
    std::function<QCoro::Task<void>()> onDeleted{};

signals:
    void inputsChanged();
    // The dialog answered.
    void finished(bool deleted);

private:
    QPointer<QObject> _session{};
    bool _open = false;
};

} // namespace brenvik
