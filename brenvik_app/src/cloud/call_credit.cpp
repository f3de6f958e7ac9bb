/*
 * Reads how much call credit a workspace has left, keeps the last answer per tenant for the views,
 * and opens the page that can fix a stopped line. loadCallCredit() asks the cloud and files the
 * result in the process-wide map, which notifies its listeners on a change. openCallLineFix()
 * waits for the page from the installed navigator to close and then loads again, so the views
 * follow what was done there.
 */
#include "brenvik_app/src/cloud/call_credit.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcCallCredit, "brenvik.cloud")

std::optional<CallStop> stopNamed(const std::optional<QString>& stopped) {
    if (!stopped)
        return std::nullopt;
    if (*stopped == QStringLiteral("demo_ai_cap"))
        return CallStop::demo;
    if (*stopped == QStringLiteral("quota_exceeded") || *stopped == QStringLiteral("ai_cap_reached"))
        return CallStop::allowance;
    // A reason unknown here still counts as a stop, so the line is not shown as working.
    return CallStop::credit;
}

QString planAssetOf(CallStop stop) {
    return stop == CallStop::credit ? QStringLiteral("minute_seconds") : QStringLiteral("tokens");
}

} // namespace

CallCredit CallCredit::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    CallCredit credit;
    credit.metered = answer_fields::trueOnlyWhenTrue(json, "metered");
    credit.line = answer_fields::trueOnlyWhenTrue(json, "line");
    const qint64 seconds = answer_fields::integerOrZero(json, "seconds");
    // Clamped before narrowing: 3000000000 becomes 2147483647, where a bare cast would give a
    // negative number. Negative credit is kept, not raised to 0.
    credit.seconds =
        int(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    credit.stop = stopNamed(answer_fields::optionalString(json, "stopped"));
    return credit;
}

std::optional<CallCredit> CallCredits::of(const QString& tenantId) const {
    const auto found = _credits.constFind(tenantId);
    if (found == _credits.constEnd())
        return std::nullopt;
    return *found;
}

void CallCredits::put(const QString& tenantId, const CallCredit& credit) {
    const auto found = _credits.constFind(tenantId);
    // Compares all fields, so a reload that brings the same answer does not rebuild the views.
    if (found != _credits.constEnd() && *found == credit)
        return;
    _credits.insert(tenantId, credit);
    // Comes after the insert, so a listener that calls of() already sees the new entry.
    notifyListeners();
}

void CallCredits::drop(const QString& tenantId) {
    // remove() returns how many entries went, so dropping an unknown tenant notifies nobody.
    if (_credits.remove(tenantId) > 0)
        notifyListeners();
}

void CallCredits::clear() {
    if (_credits.isEmpty())
        return;
    _credits.clear();
    notifyListeners();
}

CallCredits& callCredits() {
    static CallCredits credits;
    return credits;
}

QCoro::Task<CallCredit> callCredit(ControlApi& api, QString tenantId) {
    auto request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/call-credit")));
    const Json answer = co_await std::move(request);
    co_return CallCredit::fromJson(answer);
}

QCoro::Task<void> loadCallCredit(CloudSession& session) {
    if (!session.workspace())
        co_return;
    // Copied before the await: the user may switch workspace meanwhile, and the answer must be
    // filed under the tenant that was asked about.
    const QString tenantId = session.workspace()->id;
    try {
        auto asking = callCredit(session.api(), tenantId);
        const CallCredit credit = co_await std::move(asking);
        callCredits().put(tenantId, credit);
    } catch (const std::exception& error) {
        // The failure ends here, so callers see no exception; they notice it only by the missing
        // entry.
        qCDebug(lcCallCredit) << "call credit of" << tenantId << "not read:" << error.what();
        callCredits().drop(tenantId);
    } catch (...) {
        callCredits().drop(tenantId);
    }
}

CreditNavigator& creditNavigator() {
    static CreditNavigator navigator;
    return navigator;
}

QString demoSupportSubject() {
    return QStringLiteral("Phone line: demo AI allowance used up");
}

QCoro::Task<void> openCallLineFix(CloudSession& session, CallStop stop) {
    // The page may stay open for long, and the session can be destroyed meanwhile; the pointer
    // then turns null.
    QPointer<CloudSession> alive(&session);
    // Copies: the navigator may be replaced while its page is open.
    const CreditNavigator navigator = creditNavigator();
    // When the matching page is not installed, neither branch runs and only the reload below takes
    // place.
    if (stop == CallStop::demo && navigator.openSupport) {
        auto support = navigator.openSupport(demoSupportSubject());
        co_await std::move(support);
    } else if (stop != CallStop::demo && navigator.openPlanAndBilling) {
        auto page = navigator.openPlanAndBilling(session, planAssetOf(stop));
        co_await std::move(page);
    }
    // A session can still exist but be disposed already, so both are checked before it is used
    // again.
    if (!alive || alive->disposed())
        co_return;
    auto reload = loadCallCredit(*alive);
    co_await std::move(reload);
}

} // namespace brenvik

#include "moc_call_credit.cpp"
