#pragma once

#include "brenvik_app/src/cloud/business/website/site_screen_state.h"
#include "platform/async/clock_timers.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik {

// The fixed texts of the domains screen by short name ("title", "intro", ...) in the wording "en", "fa" or
// "faDigits"; an unknown name comes back as given. Names whose texts hold a "{...}" value are filled by the
// screen.
QString websiteDomainsWord(const QString& wording, const QString& name);
// The label of a domain's "status": verifying, certificate, live, and waiting for DNS for anything else.
QString websiteDomainStatusLabel(const QString& wording, const Json& status);
// One DNS record as its selectable line: the type, the separator, "Name: " and the name, the separator,
// "Value: " and the value ("Name:" and "Value:" in English in every wording), and the twin's note on a
// second line when the record is optional.
QString websiteDomainRecordLine(const QString& wording, const Json& record);

// "Your own domains": the domains the business connects to one of its websites, with their progress and
// DNS records, the main address, and disconnecting one after a confirmation. While the screen is the top
// page (no other page, sheet or dialog covers it) it checks every domain that is not live yet every 30
// seconds. One call at a time; a call asked for meanwhile is dropped. The view only lays this out.
class WebsiteDomainsScreenState : public SiteScreenState {
    Q_OBJECT
    QML_NAMED_ELEMENT(WebsiteDomainsScreenState)
    // Another page, sheet or dialog lies over the screen: the poll waits.
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY changed)
    // The domain field's text, as typed.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY changed)
    Q_PROPERTY(QString mainLine READ mainLine NOTIFY changed)
    Q_PROPERTY(QString cnameLine READ cnameLine NOTIFY changed)
    // The site's own address is not the main one: its button shows.
    Q_PROPERTY(bool siteMainShown READ siteMainShown NOTIFY changed)
    Q_PROPERTY(QString siteMainLabel READ siteMainLabel NOTIFY changed)
    // [{domain, key, status, statusLabel, isMain, problem, checked, zoneLine, records: [text],
    // makeMainShown}] in the document's order; "" for a text not shown.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)
    // The disconnect confirmation is open for a domain.
    Q_PROPERTY(bool confirmShown READ confirmShown NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds pollInterval{30'000};

    explicit WebsiteDomainsScreenState(QObject* parent = nullptr);
    ~WebsiteDomainsScreenState() override;

    bool covered() const { return _covered; }
    void setCovered(bool covered);
    const QString& domain() const { return _domain; }
    void setDomain(const QString& domain);

    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    bool hasDocument() const { return _document.has_value(); }
    const std::optional<Json>& document() const { return _document; }
    QString mainLine() const;
    QString cnameLine() const;
    bool siteMainShown() const;
    QString siteMainLabel() const;
    QVariantList cards() const;
    bool retryShown() const { return _error && !_document; }
    bool confirmShown() const { return _confirming.has_value(); }
    QString confirmTitle() const;
    QVariantMap words() const;
    // The screen is on top of its pages and may poll: not covered, its own dialog closed.
    bool onTop() const { return !_covered && !_confirming; }
    bool polling() const { return _pollTimer.has_value(); }

    // Tests: the poll's timers on their clock. Before start().
    void useTimers(platform::ClockTimers& timers);

    // "Retry" after a failed first load.
    Q_INVOKABLE void retry();
    // "Connect domain": the field's text without blanks around it.
    Q_INVOKABLE void connectDomain();
    // "Check again".
    Q_INVOKABLE void check(const QString& domain);
    // "Make it the main address".
    Q_INVOKABLE void makeMain(const QString& domain);
    // "Use <site address> as the main address".
    Q_INVOKABLE void useSiteAddress();
    // "Disconnect": opens the confirmation.
    Q_INVOKABLE void askDisconnect(const QString& domain);
    // The confirmation closed: only yes disconnects.
    Q_INVOKABLE void answerDisconnect(bool yes);

    // One call; dropped while another runs. `segment`, when given, ends the path as one encoded segment.
    QCoro::Task<void> _run(QByteArray method, QString sub, std::optional<Json> body = std::nullopt,
                           std::optional<QString> segment = std::nullopt);
    // One tick of the poll: checks every domain that is not live, in order, while nothing else runs.
    QCoro::Task<void> _poll();

protected:
    void firstLoad() override;

private:
    void armPoll();
    platform::ClockTimers& timers();
    QString say(const char* name) const;
    QString sayWith(const char* name, const QString& value) const;
    QString documentText(const char* key) const;
    void startRun(QByteArray method, QString sub, std::optional<Json> body = std::nullopt,
                  std::optional<QString> segment = std::nullopt);

    bool _covered = false;
    QString _domain{};
    std::optional<Json> _document{};
    std::optional<QString> _error{};
    bool _busy = false;
    // The domain whose disconnection waits for the confirmation.
    std::optional<QString> _confirming{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    std::optional<platform::ClockTimers::Id> _pollTimer{};
};

} // namespace brenvik
