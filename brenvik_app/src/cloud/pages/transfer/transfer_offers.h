#pragma once

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;

// The accept dialog's two answers and its texts, for one offer.
class TransferAcceptDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(TransferAcceptDialogState)
    QML_UNCREATABLE("made by the transfer offers")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString termsLabel READ termsLabel CONSTANT)
    Q_PROPERTY(QString readTermsLabel READ readTermsLabel CONSTANT)
    Q_PROPERTY(QString termsHint READ termsHint CONSTANT)
    Q_PROPERTY(bool handover READ handover CONSTANT)
    Q_PROPERTY(QString keepHelpLabel READ keepHelpLabel CONSTANT)
    Q_PROPERTY(QString notNowLabel READ notNowLabel CONSTANT)
    Q_PROPERTY(QString takeLabel READ takeLabel CONSTANT)
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY changed)
    Q_PROPERTY(bool keepHelp READ keepHelp WRITE setKeepHelp NOTIFY changed)

public:
    // `now` decides whether the offer's date is still ahead.
    TransferAcceptDialogState(const BusinessTransfer& offer, QString wording, QDateTime now,
                              QObject* parent = nullptr);

    const QString& title() const { return _title; }
    const QString& text() const { return _text; }
    QString termsLabel() const;
    QString readTermsLabel() const;
    QString termsHint() const;
    bool handover() const { return _handover; }
    const QString& keepHelpLabel() const { return _keepHelpLabel; }
    QString notNowLabel() const;
    QString takeLabel() const;
    bool termsAccepted() const { return _termsAccepted; }
    void setTermsAccepted(bool accepted);
    bool keepHelp() const { return _keepHelp; }
    void setKeepHelp(bool keep);

    // "Read the terms": the region's terms page in the browser.
    Q_INVOKABLE void readTerms();
    // "Take it": closes with yes, only while the terms are ticked.
    Q_INVOKABLE void take();
    bool taken() const { return _taken; }

signals:
    void answered();

private:
    QString _wording;
    QString _title;
    QString _text;
    QString _keepHelpLabel;
    bool _handover = false;
    bool _termsAccepted = false;
    bool _keepHelp = false;
    bool _taken = false;
};

// The offers of businesses to the signed-in person: the waiting ones with "Decline" and "Take it", then the
// accepted ones until their date. It loads when it first has a session, after its own actions and on
// "Try again"; a finished take enters the business.
class TransferOffersState : public SessionView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool updating READ updating NOTIFY changed)
    Q_PROPERTY(bool acting READ acting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    // One {id, title, subtitle, accepted} per listed offer: the waiting ones first, then the accepted ones.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)
    Q_PROPERTY(QString declineLabel READ declineLabel NOTIFY changed)
    Q_PROPERTY(QString takeLabel READ takeLabel NOTIFY changed)
    Q_PROPERTY(QString shownWording READ shownWording NOTIFY changed)

public:
    explicit TransferOffersState(QObject* parent = nullptr);

    QQuickItem* page() const { return _page; }
    void setPage(QQuickItem* page);
    // Any waiting or accepted offer, a load, or an error.
    bool shown() const;
    bool loading() const { return _loading; }
    bool updating() const { return _updating; }
    bool acting() const { return _acting; }
    QString error() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }
    const std::vector<BusinessTransfer>& offers() const { return _offers; }
    QVariantList cards() const;
    bool actionsEnabled() const { return !_loading && !_updating && !_acting && !_error; }
    bool retryEnabled() const { return !_loading && !_updating; }
    QString title() const;
    QString progressText() const;
    QString retryLabel() const;
    QString declineLabel() const;
    QString takeLabel() const;
    QString shownWording() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void accept(const QString& id);
    Q_INVOKABLE void decline(const QString& id);

    // The clock the accept dialog compares the offer's date with.
    std::function<QDateTime()> now{};

signals:
    void loadEnded();
    void acceptEnded();
    void declineEnded();
    // The accept dialog opened (tests drive it).
    void acceptAsked(brenvik::TransferAcceptDialogState* dialog);

protected:
    void sessionSet() override;

private:
    QString text(const char* key) const;
    void showSnack(const QString& message);
    std::optional<BusinessTransfer> offer(const QString& id) const;
    QCoro::Task<void> runLoad(QPointer<CloudSession> session);
    QCoro::Task<void> runAccept(QPointer<CloudSession> session, BusinessTransfer offer);
    QCoro::Task<void> acceptSteps(QPointer<CloudSession> session, BusinessTransfer offer);
    QCoro::Task<void> runDecline(QPointer<CloudSession> session, QString id);

    QPointer<QQuickItem> _page{};
    std::vector<BusinessTransfer> _offers{};
    bool _loadStarted = false;
    bool _loading = false;
    bool _updating = false;
    bool _acting = false;
    std::optional<QString> _error{};
    QPointer<QObject> _snack{};
};

} // namespace brenvik
