#pragma once

#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class ClockTimers;
} // namespace platform

namespace brenvik {

class ControlApi;

// GET /api/t/<tenant>/phone/numbers/<number>/messages: the whole answer object.
QCoro::Task<Json> listCustomerMessages(ControlApi& api, QString tenant, QString numberId);
// POST the same path {"requestId", "to", "body"}, never retried by itself: the request id lets the service
// store a repeated send once.
QCoro::Task<void> sendCustomerMessage(ControlApi& api, QString tenant, QString numberId, QString requestId,
                                      QString to, QString body);
// POST /api/auth/business-browser: the "url" that opens the business's account on the website. An answer
// without a text "url" throws SignedIn::invalidAnswer().
QCoro::Task<QUrl> businessBrowserLink(ControlApi& api);

// The text messages between one of the business's numbers and its customers, the SMS credit left and the
// month's use of the number, and sending a text. Loads the numbers when first given a workspace (and from
// "Try again"), then the chosen number's messages; refreshes them every 30 seconds, on each return to the
// foreground, after a send and after choosing another number. Only the latest refresh, for the number
// still chosen, may change what is shown. Everything the view shows is in `view`.
class CustomerMessagesPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(CustomerMessagesPageState)
    // The number to show first; the first number when the business has no number with this id.
    Q_PROPERTY(QString numberId READ numberId WRITE setNumberId NOTIFY numberIdChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString numberText READ numberText NOTIFY fieldsChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY fieldsChanged)

public:
    static constexpr qsizetype maxMessage = 1600;

    explicit CustomerMessagesPageState(QObject* parent = nullptr);
    ~CustomerMessagesPageState() override;

    const QString& numberId() const { return _numberId; }
    void setNumberId(const QString& id);
    QVariantMap view() const { return _view; }
    const QString& numberText() const { return _numberText; }
    const QString& messageText() const { return _messageText; }

    const std::vector<PhoneNumber>& numbers() const { return _numbers; }
    const std::optional<QString>& selected() const { return _selected; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& pendingRequestId() const { return _pendingRequestId; }
    const std::optional<Json>& answer() const { return _answer; }
    bool loading() const { return _loading; }
    bool sending() const { return _sending; }
    int refreshGeneration() const { return _refreshGeneration; }
    // Requests on their way (a load, refresh, send or link).
    bool busy() const { return _inFlight > 0; }

    // The timers of the 30-second refresh; the system's when null.
    void useTimers(platform::ClockTimers* timers);
    // Opens the credit link outside the application; openInBrowser unless set.
    void setOpenLink(std::function<bool(const QUrl&)> openLink) { _openLink = std::move(openLink); }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void choose(const QString& id);
    Q_INVOKABLE void editNumber(const QString& text);
    Q_INVOKABLE void editMessage(const QString& text);
    Q_INVOKABLE void send();
    // A message row was tapped: its peer goes into the number field.
    Q_INVOKABLE void pickRow(int index);
    Q_INVOKABLE void topUp();
    // "Choose customer": the business's customers that have a phone, in a dialog over `context`; the phone
    // chosen goes into the number field.
    Q_INVOKABLE void chooseCustomer(QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _refresh();
    QCoro::Task<void> _send();
    QCoro::Task<void> _topUp();
    QCoro::Task<void> _customer(QPointer<QQuickItem> context);

signals:
    void numberIdChanged();
    void viewChanged();
    void fieldsChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    // One of the page's own requests: counted while on its way, its failure shown as the error line. Nothing
    // when it failed, or when the page closed or moved to another workspace meanwhile.
    template <typename T>
    QCoro::Task<std::optional<T>> ownRequest(QCoro::Task<T> asking);
    QString tenant() const;
    bool can(const QString& permission) const;
    platform::ClockTimers& timers();
    void armRefresh();
    void stopRefresh();
    void rebuild();
    QVariantMap buildView() const;
    QVariantList rows() const;

    QString _numberId{};
    std::vector<PhoneNumber> _numbers{};
    std::optional<QString> _selected{};
    std::optional<QString> _error{};
    std::optional<QString> _pendingRequestId{};
    std::optional<Json> _answer{};
    QString _numberText{};
    QString _messageText{};
    bool _loading = true;
    bool _sending = false;
    int _refreshGeneration = 0;
    int _inFlight = 0;
    // The workspace shown, and the count of workspaces opened: an answer started under an earlier count is
    // dropped.
    QString _tenant{};
    int _run = 0;
    QPointer<platform::ClockTimers> _timers{};
    quint64 _refreshTimer = 0;
    std::function<bool(const QUrl&)> _openLink{};
    QVariantMap _view{};
};

} // namespace brenvik
