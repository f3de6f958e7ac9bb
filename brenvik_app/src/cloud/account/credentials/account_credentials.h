#pragma once

#include "brenvik_app/src/cloud/account/credentials/credential_calls.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;
struct Account;

// The Profile panel's contact line: "Phone" with the number for an account without an e-mail address, else
// "Email" with the address; "No contact details available." without either. Verified: a confirmed address,
// or a number of an account without one; never without an account.
struct ContactRow {
    QString label{};
    QString text{};
    bool hasContact = false;
    bool verified = false;
};
ContactRow contactRow(const Account* account, const QString& wording);

// The account page's sign-in details: the person's name with their contact and whether it is verified, and
// the password change. The passwords reach it only as the arguments of changePassword and are never kept:
// the view empties its two fields once attemptEnded() tells an attempt is over, failed or not.
class AccountCredentialsModel : public SessionView {
    Q_OBJECT
    QML_ELEMENT
    // Where the snack bars show (the view).
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* nameField READ nameField CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool changing READ changing NOTIFY changed)
    // The last change succeeded: "Your password is changed." shows until the next attempt.
    Q_PROPERTY(bool passwordChanged READ passwordChanged NOTIFY changed)
    Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY changed)
    Q_PROPERTY(QString nameLabel READ nameLabel NOTIFY changed)
    Q_PROPERTY(QString contactLabel READ contactLabel NOTIFY changed)
    // The phone or e-mail address; "No contact details available." when there is none.
    Q_PROPERTY(QString contactText READ contactText NOTIFY changed)
    Q_PROPERTY(bool hasContact READ hasContact NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(QString pillLabel READ pillLabel NOTIFY changed)
    Q_PROPERTY(QString pillTone READ pillTone NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QString passwordTitle READ passwordTitle NOTIFY changed)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    Q_PROPERTY(QString newLabel READ newLabel NOTIFY changed)
    Q_PROPERTY(QString newHint READ newHint NOTIFY changed)
    Q_PROPERTY(QString changedText READ changedText NOTIFY changed)
    Q_PROPERTY(QString changeLabel READ changeLabel NOTIFY changed)
    // The resolved wording ("en", "fa", "faDigits").
    Q_PROPERTY(QString shownWording READ shownWording NOTIFY changed)

public:
    explicit AccountCredentialsModel(QObject* parent = nullptr);

    QQuickItem* page() const { return _page; }
    void setPage(QQuickItem* page);
    harlune::ui::TextController* nameField() { return &_name; }
    bool saving() const { return _saving; }
    bool changing() const { return _changing; }
    bool passwordChanged() const { return _changed; }
    QString profileTitle() const;
    QString nameLabel() const;
    QString contactLabel() const;
    QString contactText() const;
    bool hasContact() const;
    bool verified() const;
    QString pillLabel() const;
    QString pillTone() const;
    QString saveLabel() const;
    QString passwordTitle() const;
    QString currentLabel() const;
    QString newLabel() const;
    QString newHint() const;
    QString changedText() const;
    QString changeLabel() const;
    QString shownWording() const;

    // "Save": the trimmed name, once at a time.
    Q_INVOKABLE void save();
    // "Change password", with both fields exactly as typed.
    Q_INVOKABLE void changePassword(const QString& current, const QString& next);

signals:
    // A password change ended, failed or not: the view empties both password fields.
    void attemptEnded();
    // A name save ended.
    void saveEnded(bool saved);

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    const Account* account() const;
    QString text(const char* key) const;
    QCoro::Task<void> runSave(QPointer<CloudSession> session, QString name);
    QCoro::Task<void> runChange(QPointer<CloudSession> session, QString current, QString next);

    QPointer<QQuickItem> _page{};
    harlune::ui::TextController _name;
    bool _nameFilled = false;
    bool _saving = false;
    bool _changing = false;
    bool _changed = false;
    PanelSnacks _snacks{};
};

} // namespace brenvik
