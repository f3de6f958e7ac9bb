#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

class CloudSession;

// The support mailbox: "support@" and the host of the region's web address.
QString supportMailbox();

// The help column of a person who is not signed in, in the customer form: its texts in a view wording
// ("en", "fa", "faDigits") and the mail to the support mailbox.
class GuestSupportTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // One map per common question: "key", "title" and "answer".
    Q_PROPERTY(QVariantList questions READ questions NOTIFY changed)
    Q_PROPERTY(QString emailTitle READ emailTitle NOTIFY changed)
    Q_PROPERTY(QString emailText READ emailText NOTIFY changed)
    Q_PROPERTY(QString emailButton READ emailButton NOTIFY changed)

public:
    using QObject::QObject;

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QString title() const;
    QString heading() const;
    QVariantList questions() const;
    QString emailTitle() const;
    QString emailText() const;
    QString emailButton() const;

    // Opens a new mail to the support mailbox; false when no mail program started.
    Q_INVOKABLE bool emailUs() const;

signals:
    void changed();

private:
    QString _wording = QStringLiteral("en");
};

// Support, as the side menu and the call-stop notice open it; done when the support page is closed. A
// person who is not signed in (or no session) gets the guest page over the window of `context`. Signed-in
// support needs the support conversation, which is not part of this build: nothing is shown then.
QCoro::Task<void> openSupport(QQuickItem* context, CloudSession* session, std::optional<QString> topic);

} // namespace brenvik
