#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

class CloudSession;

// The support mailbox: "support@" and the host of the region's web address.
QString supportMailbox();

// The help column of the help pages: its texts in a view wording ("en", "fa", "faDigits") for a person who is
// signed in or not, in the customer form or the business one, and the mail to the support mailbox. The
// defaults are the guest page's: not signed in, customer form.
class GuestSupportTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn WRITE setSignedIn NOTIFY changed)
    Q_PROPERTY(bool customerWording READ customerWording WRITE setCustomerWording NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The app bar's title (customer form) and the page head in the column (business form); the other empty.
    Q_PROPERTY(QString barTitle READ barTitle NOTIFY changed)
    Q_PROPERTY(QString pageHead READ pageHead NOTIFY changed)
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
    bool signedIn() const { return _signedIn; }
    void setSignedIn(bool signedIn);
    bool customerWording() const { return _customerWording; }
    void setCustomerWording(bool customerWording);
    QString title() const;
    QString barTitle() const { return _customerWording ? title() : QString(); }
    QString pageHead() const { return _customerWording ? QString() : title(); }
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
    bool _signedIn = false;
    bool _customerWording = true;
};

// How support opens for a signed-in person: a page over `context` for `session`, `page` naming where help
// was asked; done when it is closed. Replaceable, for the library that has the support conversation; by
// default nothing is shown.
using SignedInSupport =
    std::function<QCoro::Task<void>(QQuickItem* context, CloudSession& session, QString page)>;
extern SignedInSupport signedInSupport;

// Support, as the side menu and the call-stop notice open it; done when the support page is closed. A
// person who is not signed in (or no session) gets the guest page over the window of `context`; a signed-in
// one gets signedInSupport with the topic as the page text.
QCoro::Task<void> openSupport(QQuickItem* context, CloudSession* session, std::optional<QString> topic);

} // namespace brenvik
