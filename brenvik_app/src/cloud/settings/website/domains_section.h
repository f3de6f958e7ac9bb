#pragma once

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/site_requests.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace brenvik {

// The lines of one domain's row, in a wording: its status pill, its facts, whether and from when it may be
// moved, and its move request.
struct DomainRow {
    QString pill{};
    QString tone{};
    // Under the pill: one or two lines.
    QStringList facts{};
    // "Can move from " + date while `movableFrom` lies ahead; empty otherwise.
    QString movableLine{};
    bool movable = false;
    bool canMove = false;
    bool requestOpen = false;
    // The open request's title: "Move asked for", with its date when known, or "Its transfer code".
    QString requestTitle{};
    // "Your last request to move it was stopped: " + the note, for a cancelled one not withdrawn by the
    // person.
    QString stoppedLine{};
};
DomainRow domainRow(const Domain& domain, const QDateTime& now, const QString& wording);
// The date of a domain text: the Solar Hijri date in the Persian wordings, else "5 March 2026".
QString domainDate(const QDateTime& date, const QString& wording);

// The block of the billing page that lists the domains bought through the service and moves one to another
// registrar. Loads when first given a session, again after "Try again" and after a change; a 403 or 404 to
// the load, or no domains, shows nothing. While a move request is sent every move and withdraw is disabled.
class DomainsSectionState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(DomainsSectionState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // False before the first result, after a 403 or 404, and with no domains (the error panel aside).
    Q_PROPERTY(bool listShown READ listShown NOTIFY changed)
    // The failed load's text; empty: none (or hidden).
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // One map per domain (see rowMap).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The domain whose move is being asked for; empty when none.
    Q_PROPERTY(QString askingId READ askingId NOTIFY changed)

public:
    explicit DomainsSectionState(QObject* parent = nullptr);

    // The clock the rows are dated on; the system's when null.
    void useClock(const platform::Clock* clock);

    QVariantMap words() const;
    bool listShown() const { return _domains && !_domains->empty(); }
    QString errorText() const { return _error; }
    bool loading() const { return _loading; }
    QVariantList rows() const;
    QString askingId() const { return _askingId.value_or(QString()); }
    const std::optional<std::vector<Domain>>& domains() const { return _domains; }

    Q_INVOKABLE void reload();
    // `context`: the section, for its dialogs and snack bar.
    Q_INVOKABLE void askMove(const QString& domainId, QQuickItem* context);
    Q_INVOKABLE void withdrawMove(const QString& domainId, QQuickItem* context);
    Q_INVOKABLE void copyCode(const QString& domainId, QQuickItem* context);

    QCoro::Task<void> _reload();
    QCoro::Task<void> _askMove(QString domainId, QPointer<QQuickItem> context);
    QCoro::Task<void> _withdrawMove(QString domainId, QPointer<QQuickItem> context);

protected:
    void sessionSet() override;

private:
    QDateTime now() const;
    const Domain* domainOf(const QString& id) const;

    const platform::Clock* _clock = nullptr;
    std::optional<std::vector<Domain>> _domains{};
    QString _error{};
    std::optional<QString> _askingId{};
    bool _loading = false;
    bool _started = false;
    int _run = 0;
};

} // namespace brenvik
