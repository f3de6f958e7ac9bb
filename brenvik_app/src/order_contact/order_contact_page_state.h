#pragma once

#include "brenvik_app/src/order_contact/order_contact_interfaces.h"
#include "brenvik_app/src/order_contact/order_contact_messages_model.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace platform {
class ClockTimers;
class OnceResult;
} // namespace platform

namespace brenvik {

class CloudSession;

// One order's message thread on screen, for the business (send, ready-made messages, call) or for the guest
// (confirm an e-mail address or phone number, accept swap proposals). One fetch runs at a time: a refresh
// asked for meanwhile shares it. One action runs at a time; after it the thread is fetched anew, once the
// fetch in flight is over. A new client (given, or made from new inputs) starts the page over; whatever the
// old one answers later, or anything answered after the page went, is dropped.
class OrderContactPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The signed-in CloudSession; with a tenant the page makes its own client of the thread.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY inputsChanged)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY inputsChanged)
    Q_PROPERTY(qint64 app READ app WRITE setApp NOTIFY inputsChanged)
    Q_PROPERTY(qint64 order READ order WRITE setOrder NOTIFY inputsChanged)
    Q_PROPERTY(bool guestView READ guestView WRITE setGuestView NOTIFY changed)
    // The page's own client also rings the order's customer through the process's team calls.
    Q_PROPERTY(bool callsCustomer READ callsCustomer WRITE setCallsCustomer NOTIFY inputsChanged)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The page's route is the top one (true without a route): only then the poll refreshes.
    Q_PROPERTY(bool topRoute READ topRoute WRITE setTopRoute NOTIFY changed)
    // Changes with every new client: the confirmation cards are made anew for it.
    Q_PROPERTY(int apiGeneration READ apiGeneration NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canContact READ canContact NOTIFY changed)
    Q_PROPERTY(bool callShown READ callShown NOTIFY changed)
    Q_PROPERTY(bool callEnabled READ callEnabled NOTIFY changed)
    Q_PROPERTY(bool emailVerifiedShown READ emailVerifiedShown NOTIFY changed)
    Q_PROPERTY(bool emailCardShown READ emailCardShown NOTIFY changed)
    Q_PROPERTY(bool phoneVerifiedShown READ phoneVerifiedShown NOTIFY changed)
    Q_PROPERTY(bool phoneCardShown READ phoneCardShown NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(bool closedShown READ closedShown NOTIFY changed)
    Q_PROPERTY(bool composerShown READ composerShown NOTIFY changed)
    Q_PROPERTY(bool chipsShown READ chipsShown NOTIFY changed)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* field READ field CONSTANT)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    // The field's counter: "12/1000", in Persian digits in Persian.
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)
    Q_PROPERTY(brenvik::OrderContactMessagesModel* messages READ messages CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr std::chrono::seconds kPollEvery{5};
    static constexpr int kMaxMessage = 1000;

    using CallAction = std::function<QCoro::Task<void>()>;

    explicit OrderContactPageState(QObject* parent = nullptr);
    ~OrderContactPageState() override;

    // The thread client and the guest's confirmation requests (either may be null: no card for it). A
    // different thread client starts the page over; the same one changes nothing.
    void setApi(std::shared_ptr<OrderContactApi> thread, std::shared_ptr<GuestOrderEmailApi> email,
                std::shared_ptr<GuestOrderPhoneApi> phone);
    // One object serving all three (the cloud client, or a test's fake).
    template <typename Api>
    requires std::is_base_of_v<OrderContactApi, Api> && std::is_base_of_v<GuestOrderEmailApi, Api> &&
        std::is_base_of_v<GuestOrderPhoneApi, Api>
    void setApi(std::shared_ptr<Api> api) {
        setApi(std::shared_ptr<OrderContactApi>(api), std::shared_ptr<GuestOrderEmailApi>(api),
               std::shared_ptr<GuestOrderPhoneApi>(api));
    }
    const std::shared_ptr<OrderContactApi>& api() const { return _api; }
    // Rings the other side; the call button shows only with one.
    void setCall(CallAction call);
    // Where a payment address is opened (the system browser when not set).
    void setUrlOpener(platform::UrlOpener opener) { _openUrl = std::move(opener); }
    // The poll's timers (the application's when not given). Before start.
    void useTimers(platform::ClockTimers* timers) { _timers = timers; }

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    qint64 app() const { return _app; }
    void setApp(qint64 app);
    qint64 order() const { return _order; }
    void setOrder(qint64 order);
    // The guest's access token (empty: none, as the business openers give it); kept out of QML.
    const QString& token() const { return _token; }
    void setToken(const QString& token);
    bool guestView() const { return _guestView; }
    void setGuestView(bool guest);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool topRoute() const { return _topRoute; }
    void setTopRoute(bool top);

    int apiGeneration() const { return int(_apiGeneration); }
    bool loading() const { return _loading; }
    bool busy() const { return _busy; }
    bool progressShown() const { return _loading || _busy; }
    QString error() const;
    bool errorFromLoad() const { return _errorFromLoad; }
    bool canContact() const { return _canContact; }
    bool callShown() const { return bool(_call); }
    bool callsCustomer() const { return _callsCustomer; }
    void setCallsCustomer(bool calls);
    bool callEnabled() const { return _canContact && !_busy; }
    bool emailVerifiedShown() const { return guestContact() && _emailAvailable && _emailVerified; }
    bool emailCardShown() const { return guestContact() && _emailAvailable && !_emailVerified && _emailApi; }
    bool phoneVerifiedShown() const { return guestContact() && _phoneAvailable && _phoneVerified; }
    bool phoneCardShown() const { return guestContact() && _phoneAvailable && !_phoneVerified && _phoneApi; }
    bool emptyShown() const { return !_loading && !_error && _messages.rowCount() == 0; }
    bool closedShown() const { return !_loading && !_canContact && !_errorFromLoad; }
    bool composerShown() const { return _canContact; }
    bool chipsShown() const { return _canContact && !_guestView; }
    bool sendEnabled() const;
    harlune::ui::TextController* field() { return &_field; }
    int maxLength() const { return kMaxMessage; }
    QString counter() const;
    bool rightToLeft() const;
    OrderContactMessagesModel* messages() { return &_messages; }
    QVariantMap words() const;
    bool started() const { return _started; }
    bool disposed() const { return _disposed; }

    // The page is shown: the first refresh, then the poll.
    Q_INVOKABLE void start();
    // The page went: no tick, and nothing answered later is kept.
    Q_INVOKABLE void dispose();
    Q_INVOKABLE void refresh();
    // The send button: the field's text, trimmed.
    Q_INVOKABLE void send();
    // A ready-made message ("allergies", "late") with whatever the field holds.
    Q_INVOKABLE void sendTemplate(const QString& templateWord);
    // Puts the swap question into the field for the staff member to finish.
    Q_INVOKABLE void draftSwap();
    Q_INVOKABLE void accept(qint64 messageId);
    Q_INVOKABLE void call();
    // Binds a confirmation card (GuestOrderEmailCard / GuestOrderPhoneCard) to the current client; a good
    // code makes the page refresh.
    Q_INVOKABLE void bindEmailCard(QObject* card);
    Q_INVOKABLE void bindPhoneCard(QObject* card);
    // The counter under a confirmation card's code field: "3/6", in Persian digits in Persian.
    Q_INVOKABLE QString codeCounter(const QString& code) const;

    // The awaitable forms: the fetch in flight, or a new one.
    QCoro::Task<void> refreshNow();
    // False when nothing was sent (busy, empty, failed).
    QCoro::Task<bool> sendNow(std::optional<QString> templateWord);
    QCoro::Task<bool> acceptNow(qint64 messageId);
    QCoro::Task<bool> callNow();

signals:
    void changed();
    void inputsChanged();
    // One-shot: the sentence for the snack bar after an acceptance.
    void statusShown(const QString& text);

private:
    // Places the call to the order's customer as the page's own client stands now.
    CallAction customerCall();
    using Action = std::function<QCoro::Task<void>()>;

    bool guestContact() const { return _guestView && _canContact; }
    bool current(quint64 generation) const { return !_disposed && generation == _apiGeneration; }
    QCoro::Task<void> load(std::shared_ptr<platform::OnceResult> flight);
    QCoro::Task<bool> runAction(Action action);
    QCoro::Task<void> acceptStep(std::shared_ptr<OrderContactApi> api, quint64 generation, qint64 messageId);
    void startTask(QCoro::Task<bool> task);
    void openPayment(const QUrl& link);
    void resetForNewApi();
    void rebuildRows();
    void inputsMoved();
    void makeOwnApi();
    void arm();
    void tick();
    platform::ClockTimers& timers();

    QPointer<CloudSession> _session{};
    QString _tenant{};
    qint64 _app = 1;
    qint64 _order = 0;
    QString _token{};
    bool _guestView = false;
    QString _wording = QStringLiteral("en");
    bool _topRoute = true;

    std::shared_ptr<OrderContactApi> _api{};
    std::shared_ptr<GuestOrderEmailApi> _emailApi{};
    std::shared_ptr<GuestOrderPhoneApi> _phoneApi{};
    // Counts the clients the page was given: a result is kept only while its client's number is current.
    quint64 _apiGeneration = 0;
    CallAction _call{};
    bool _callsCustomer = false;
    platform::UrlOpener _openUrl{};

    Json _messagesJson = Json::array();
    bool _canContact = false;
    bool _emailAvailable = false;
    bool _emailVerified = false;
    bool _phoneAvailable = false;
    bool _phoneVerified = false;
    bool _loading = true;
    bool _busy = false;
    std::exception_ptr _error{};
    bool _errorFromLoad = false;
    std::shared_ptr<platform::OnceResult> _pendingLoad{};
    harlune::ui::TextController _field;
    OrderContactMessagesModel _messages;

    bool _started = false;
    bool _disposed = false;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    std::optional<quint64> _tick{};
};

} // namespace brenvik
