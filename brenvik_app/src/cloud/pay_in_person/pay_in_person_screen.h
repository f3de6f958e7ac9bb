#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

class PayInPersonPage;

// The pay-in-person page as the hub opens it for a sale at the till, or for an order's bill: over the
// signed-in session and the business, it makes the page's model once it has both the session and the sale's
// pence (or the order), and ends the model's polls and payments when it goes (or when the session does).
class PayInPersonScreenState : public SessionView, public QQmlParserStatus {
    Q_OBJECT
    QML_NAMED_ELEMENT(PayInPersonScreenState)
    Q_INTERFACES(QQmlParserStatus)
    // The business (tenant) id; the session's workspace when empty.
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    // The sale at the till: its pence (a number; anything else opens nothing), description and app (a
    // number, or null for none).
    Q_PROPERTY(QVariant pence READ pence WRITE setPence NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QVariant app READ app WRITE setApp NOTIFY changed)
    // An order's bill instead of a sale: the order's id in the business app (a whole number), and the view
    // over which the bill's questions (paid already? how much?) are asked.
    Q_PROPERTY(QVariant order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(QQuickItem* dialogHost READ dialogHost WRITE setDialogHost NOTIFY changed)
    // The page's model (a PayInPersonPageModel); null until a sale is opened.
    Q_PROPERTY(QObject* page READ pageObject NOTIFY changed)

public:
    explicit PayInPersonScreenState(QObject* parent = nullptr);
    ~PayInPersonScreenState() override;

    QString tenant() const;
    void setTenant(const QString& tenant);
    const QVariant& pence() const { return _pence; }
    void setPence(const QVariant& pence);
    const QString& description() const { return _description; }
    void setDescription(const QString& description);
    const QVariant& app() const { return _app; }
    void setApp(const QVariant& app);
    const QVariant& order() const { return _order; }
    void setOrder(const QVariant& order);
    QQuickItem* dialogHost() const { return _dialogHost.data(); }
    void setDialogHost(QQuickItem* host);
    QObject* pageObject() const;
    PayInPersonPage* page() const { return _page.get(); }

    void classBegin() override { _complete = false; }
    // The sale's properties all arrive before this; the bill is made with every one of them.
    void componentComplete() override;

protected:
    void sessionSet() override { openTillSale(); }

private:
    // A new bill of the sale's pence under its description, for its app, or the order's bill; once per
    // screen, and only with a session, a business and pence or an order.
    void openTillSale();
    void dropPage();

    // Made outside QML (tests), the screen counts as complete at once.
    bool _complete = true;
    QString _tenant{};
    QVariant _pence{};
    QString _description{};
    QVariant _app{};
    QVariant _order{};
    QPointer<QQuickItem> _dialogHost{};
    std::unique_ptr<PayInPersonPage> _page{};
};

} // namespace brenvik
