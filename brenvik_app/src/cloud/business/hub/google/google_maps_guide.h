#pragma once

#include "brenvik_app/src/cloud/business/hub/google/google_profile.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// "Show on Google Maps": without an enabled Google connection a manual guide with the "Order online" link
// to paste into the Business Profile; otherwise the connection's steps (connect or invite the manager,
// choose the listing, choose what goes on it, publish) with the listing analysis. It loads when started,
// on every return to the foreground and every 30 seconds while Google's manager invitation is awaited;
// actions run one at a time and keep the previous profile when they fail. Offered only in regions with
// Google Maps; elsewhere it loads nothing.
class GoogleMapsGuide : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(GoogleMapsGuideState)
    // The workspace id; empty: nothing is loaded.
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    // The business's web address, for the manual "Order online" link.
    Q_PROPERTY(QString websiteAddress READ websiteAddress WRITE setWebsiteAddress NOTIFY changed)
    // Where the questions and the failures' snack bars are shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    // The opening-hours panel's last status ("up_to_date", "conflict", ...).
    Q_PROPERTY(QString hoursStatus READ hoursStatus WRITE setHoursStatus NOTIFY changed)
    Q_PROPERTY(bool offered READ offered NOTIFY changed)
    // "manual", "waiting", "connect", "choose" or "chosen".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool profileLoaded READ profileLoaded NOTIFY changed)
    Q_PROPERTY(bool listingsLoaded READ listingsLoaded NOTIFY changed)
    // [{name, title, address}] in the order Google gave them.
    Q_PROPERTY(QVariantList listings READ listings NOTIFY changed)
    Q_PROPERTY(bool analysisShown READ analysisShown NOTIFY changed)
    // [{key, label, missing, state}] for hours, photos, menu, website and order link.
    Q_PROPERTY(QVariantList analysisRows READ analysisRows NOTIFY changed)
    Q_PROPERTY(QString ratingLine READ ratingLine NOTIFY changed)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY changed)
    Q_PROPERTY(QString connectText READ connectText NOTIFY changed)
    Q_PROPERTY(QString connectLabel READ connectLabel NOTIFY changed)
    Q_PROPERTY(bool managerEnabled READ managerEnabled NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString hoursWarning READ hoursWarning NOTIFY changed)
    Q_PROPERTY(bool websiteOn READ websiteOn NOTIFY changed)
    Q_PROPERTY(bool websiteChangeable READ websiteChangeable NOTIFY changed)
    Q_PROPERTY(bool orderingOn READ orderingOn NOTIFY changed)
    Q_PROPERTY(bool orderingChangeable READ orderingChangeable NOTIFY changed)
    // The profile has no "FOOD_ORDERING" preview: "Turn on ordering" is offered.
    Q_PROPERTY(bool orderingMissing READ orderingMissing NOTIFY changed)
    Q_PROPERTY(QString orderingText READ orderingText NOTIFY changed)
    // [{key, label, link, selected}].
    Q_PROPERTY(QVariantList websiteOptions READ websiteOptions NOTIFY changed)
    Q_PROPERTY(QString publishLabel READ publishLabel NOTIFY changed)
    Q_PROPERTY(bool hoursSyncOn READ hoursSyncOn NOTIFY changed)
    Q_PROPERTY(bool performanceOn READ performanceOn NOTIFY changed)
    // "Disconnect Google" at the panel's end, under a chosen listing.
    Q_PROPERTY(bool disconnectShown READ disconnectShown NOTIFY changed)
    Q_PROPERTY(QString orderLink READ orderLink NOTIFY changed)
    Q_PROPERTY(QString orderLinkShort READ orderLinkShort NOTIFY changed)
    Q_PROPERTY(QString managerEmail READ managerEmail NOTIFY changed)
    Q_PROPERTY(QString managerVideoUrl READ managerVideoUrl NOTIFY changed)
    Q_PROPERTY(bool polling READ polling NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kPollInterval{30'000};
    // Google's page where a Business Profile is created or claimed.
    static constexpr char kProfileStartPage[] = "https://www.google.com/business/";

    explicit GoogleMapsGuide(QObject* parent = nullptr);
    ~GoogleMapsGuide() override;

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const QString& websiteAddress() const { return _websiteAddress; }
    void setWebsiteAddress(const QString& address);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);
    const QString& hoursStatus() const { return _hoursStatus; }
    void setHoursStatus(const QString& status);

    bool offered() const;
    QString mode() const;
    bool busy() const { return _busy; }
    bool profileLoaded() const { return _profile.has_value(); }
    bool listingsLoaded() const { return _listings.has_value(); }
    QVariantList listings() const;
    bool analysisShown() const { return _analysis.has_value(); }
    QVariantList analysisRows() const;
    QString ratingLine() const;
    QString waitingText() const;
    QString connectText() const;
    QString connectLabel() const;
    bool managerEnabled() const;
    QString statusLine() const;
    QString hoursWarning() const;
    bool websiteOn() const { return _profile && _profile->publishWebsite; }
    bool websiteChangeable() const;
    bool orderingOn() const { return _profile && _profile->orderingOn(); }
    bool orderingChangeable() const;
    bool orderingMissing() const { return _profile && !_profile->previewHas("FOOD_ORDERING"); }
    QString orderingText() const;
    QVariantList websiteOptions() const;
    QString publishLabel() const;
    bool hoursSyncOn() const { return _profile && _profile->hoursSyncOn(); }
    bool performanceOn() const { return _profile && _profile->performanceOn(); }
    bool disconnectShown() const;
    QString orderLink() const;
    QString orderLinkShort() const;
    QString managerEmail() const { return _profile ? _profile->managerEmail : QString(); }
    QString managerVideoUrl() const { return _profile ? _profile->managerVideoUrl : QString(); }
    bool polling() const { return _pollTimer.has_value(); }
    QVariantMap words() const;

    const std::optional<GoogleProfile>& profile() const { return _profile; }
    // How many profile loads were started.
    int loadsStarted() const { return _loadsStarted; }
    // Tests: the poll's timers on their clock.
    void useTimers(platform::ClockTimers& timers);

    // The panel was shown: listens for the return to the foreground and loads.
    Q_INVOKABLE void start();
    Q_INVOKABLE void load();
    Q_INVOKABLE void connectGoogle();
    // "Add Brenvik as manager": the view opens the manager guide (openManagerGuide).
    Q_INVOKABLE void inviteManager();
    // The manager guide's "I’ve sent the invitation".
    Q_INVOKABLE void managerInvited();
    Q_INVOKABLE void chooseListing(const QString& name);
    Q_INVOKABLE void changeListing();
    Q_INVOKABLE void setWebsite(bool on);
    Q_INVOKABLE void setOrdering(bool on);
    Q_INVOKABLE void chooseWebsiteOption(const QString& key);
    Q_INVOKABLE void publish();
    Q_INVOKABLE void setReviewLink();
    Q_INVOKABLE void disconnectGoogle();
    Q_INVOKABLE void openProfileStart();
    Q_INVOKABLE void copyOrderLink();

signals:
    void openManagerGuide();

protected:
    void sessionSet() override;

private:
    using Action = std::function<QCoro::Task<std::optional<GoogleProfile>>(ControlApi&, QString)>;

    QString say(const char* name) const;
    bool canLoad() const;
    // The common frame of every action: busy while it runs, the returned profile kept.
    void run(Action action, std::function<void()> after = {});
    void setOptions(std::optional<bool> website, std::optional<bool> ordering, std::optional<QString> choice);
    void loadListingsShown();
    void syncPoll();
    void armPoll();
    void stopPoll();
    platform::ClockTimers& timers();
    QCoro::Task<void> _load();

    QString _tenant{};
    QString _websiteAddress{};
    QPointer<QQuickItem> _context{};
    QString _hoursStatus{};
    std::optional<GoogleProfile> _profile{};
    std::optional<std::vector<GoogleListing>> _listings{};
    std::optional<Json> _analysis{};
    bool _busy = false;
    bool _started = false;
    bool _foreground = true;
    int _loadsStarted = 0;
    QMetaObject::Connection _life{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    std::optional<platform::ClockTimers::Id> _pollTimer{};
};

} // namespace brenvik
