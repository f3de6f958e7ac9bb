#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/async/clock_timers.h"
#include "platform/desktop/url_opener.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace brenvik {

class ControlApi;
class VisibilityProReport;
// What one of the panel's actions hands back to it.
struct ProActionResult;

// The paid visibility searches ("Visibility Pro") of a business: whether the feature is open, the credits
// and the pack offer as the cloud reports them, the form that starts a search, buying a pack in the
// payment provider's checkout, the e-mail notice while the feature is coming, and one report per search.
// Credits, prices and the searches are the cloud's; the panel shows them and sends the owner's requests,
// one action at a time. While a shown search is being looked up or run, it loads again every 20 seconds.
class VisibilityProPanel : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(VisibilityProPanelState)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    // Nothing loaded yet, neither a status nor a failure: the progress bar.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The last load failed (and no later one succeeded): loadError with "Try again".
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool comingSoon READ comingSoon NOTIFY changed)
    // The coming-soon notice's address; empty: no notice offered.
    Q_PROPERTY(QString noticeEmail READ noticeEmail NOTIFY changed)
    Q_PROPERTY(bool notified READ notified NOTIFY changed)
    Q_PROPERTY(QString thanksText READ thanksText NOTIFY changed)
    // [{key, title, subtitle, included}] for "places", "ranking" and "ai".
    Q_PROPERTY(QVariantList features READ features NOTIFY changed)
    Q_PROPERTY(QString creditsText READ creditsText NOTIFY changed)
    // Empty when no free searches are granted every month.
    Q_PROPERTY(QString freeMonthlyText READ freeMonthlyText NOTIFY changed)
    Q_PROPERTY(bool formShown READ formShown NOTIFY changed)
    Q_PROPERTY(bool checkoutEnabled READ checkoutEnabled NOTIFY changed)
    Q_PROPERTY(QString buyLabel READ buyLabel NOTIFY changed)
    // The buy button is the filled one while no search is left.
    Q_PROPERTY(bool buyFilled READ buyFilled NOTIFY changed)
    // The note shown instead of the buy button.
    Q_PROPERTY(QString buySoonText READ buySoonText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The form's fields; the view writes the owner's typing through editName, editArea and editCuisine.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString area READ area NOTIFY changed)
    Q_PROPERTY(QString cuisine READ cuisine NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString areaError READ areaError NOTIFY changed)
    Q_PROPERTY(QString cuisineError READ cuisineError NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
    // One VisibilityProReportState per search shown, in order; told only when the searches shown change,
    // so a poll updates the reports in place.
    Q_PROPERTY(QList<QObject*> reports READ reports NOTIFY reportsChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kPollInterval{20'000};
    static constexpr qsizetype kLongestField = 200;
    static constexpr qint64 kRequestKeyBound = 2147483647;

    // The payment provider's checkout host, with ":port" when it is not 443: a checkout link opens only
    // over https on exactly this host and port. "checkout.stripe.com" unless set.
    static QString checkoutHost();
    static void setCheckoutHost(const QString& host);
    // Whether the link may be opened as the pack's checkout under the host setting.
    static bool isCheckoutLink(const QString& link, const QString& host);

    explicit VisibilityProPanel(QObject* parent = nullptr);
    ~VisibilityProPanel() override;

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);

    bool loading() const { return !_status && !_loadError; }
    bool loadFailed() const { return _loadError.has_value(); }
    QString loadError() const;
    bool loaded() const { return _status.has_value() && !_loadError; }
    bool comingSoon() const;
    QString noticeEmail() const;
    bool notified() const { return _notified; }
    QString thanksText() const;
    QVariantList features() const;
    QString creditsText() const;
    QString freeMonthlyText() const;
    bool formShown() const { return totalCredits() > 0; }
    bool checkoutEnabled() const;
    QString buyLabel() const;
    bool buyFilled() const { return totalCredits() < 1; }
    QString buySoonText() const;
    bool busy() const { return _busy; }
    const QString& message() const { return _message; }
    const QString& name() const { return _name; }
    const QString& area() const { return _area; }
    const QString& cuisine() const { return _cuisine; }
    const QString& nameError() const { return _nameError; }
    const QString& areaError() const { return _areaError; }
    const QString& cuisineError() const { return _cuisineError; }
    QString startLabel() const;
    QList<QObject*> reports() const;
    bool polling() const { return _pollTimer.has_value(); }
    QVariantMap words() const;

    qint64 totalCredits() const;
    const std::optional<Json>& status() const { return _status; }
    const std::optional<Json>& current() const { return _current; }
    // The search records shown: the current one first, then the history's others.
    std::vector<Json> shownSearches() const;
    // How many loads were started, and how many of them ended.
    int loadsStarted() const { return _loadsStarted; }
    int loadsEnded() const { return _loadsEnded; }

    // Tests: time and the poll's timers on their clock; where links open.
    void useClock(const platform::Clock& clock) { _clock = &clock; }
    void useTimers(platform::ClockTimers& timers);
    void setUrlOpener(platform::UrlOpener opener);

    // The panel was shown: the first load.
    Q_INVOKABLE void begin();
    Q_INVOKABLE void reload();
    // The owner's typing; a field edited since the panel opened is never filled from the profile.
    Q_INVOKABLE void editName(const QString& text);
    Q_INVOKABLE void editArea(const QString& text);
    Q_INVOKABLE void editCuisine(const QString& text);
    // Starts a search from the form once every field is filled.
    Q_INVOKABLE void start();
    Q_INVOKABLE void buy();
    Q_INVOKABLE void notifyWhenReady();
    Q_INVOKABLE void selectPlace(const QString& searchId, const QString& placeId);
    Q_INVOKABLE void cancelSearch(const QString& searchId);

signals:
    void reportsChanged();

protected:
    void sessionSet() override;

private:
    using Action = std::function<QCoro::Task<ProActionResult>(ControlApi*, QString)>;

    QString say(const char* name) const;
    bool canRequest() const;
    qint64 requestMicros() const;
    void loadPro();
    void loadEnded(int generation, std::optional<Json> status, std::optional<QString> error);
    void fillFromProfile(const Json& status);
    void showSearch(Json record);
    void runAction(Action action);
    void actionEnded(std::optional<QString> failure);
    void syncReports();
    void syncPoll();
    void stopPoll();
    platform::ClockTimers& timers();
    bool validate();
    bool open(const QUrl& link) const;

    QString _tenant{};
    QString _name{};
    QString _area{};
    QString _cuisine{};
    bool _nameTouched = false;
    bool _areaTouched = false;
    bool _cuisineTouched = false;
    QString _nameError{};
    QString _areaError{};
    QString _cuisineError{};
    std::optional<Json> _status{};
    std::optional<QString> _loadError{};
    std::optional<Json> _current{};
    bool _busy = false;
    bool _notified = false;
    QString _message{};
    bool _begun = false;
    int _loadsStarted = 0;
    int _loadsEnded = 0;
    int _loadGeneration = 0;
    std::vector<VisibilityProReport*> _reports{};
    const platform::Clock* _clock = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    std::optional<platform::ClockTimers::Id> _pollTimer{};
    platform::UrlOpener _opener{};
};

} // namespace brenvik
