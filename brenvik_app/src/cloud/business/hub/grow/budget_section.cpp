/*
 * Loads a business's monthly growth budget, turns it into labelled lines for the page, and saves a
 * newly typed cap. On loading, fetch asks the cloud and returns a function that stores the
 * figures, and rebuild makes the lines from them. On saving, the text and the sign-in are checked
 * before anything is sent; the section then reloads, so the figures shown come from a fresh GET
 * and not from the answer to the PUT. Amounts stay in whole pence until they are turned into text.
 */
#include "brenvik_app/src/cloud/business/hub/grow/budget_section.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/grow/campaign_draft.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"
#include "brenvik_app/src/cloud/business/hub/grow/rewards_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QQuickItem>

namespace brenvik {

namespace {

// A number in quotes counts as missing, while 12.9 gives 12. None is kept apart from 0, so the
// caller decides what a missing figure means.
std::optional<qint64> budgetNumber(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    return value.is_number() ? std::optional<qint64>(platform::fields::truncatedInteger(value))
                             : std::nullopt;
}

QVariantMap budgetLine(const QString& label, const QString& value, const QString& key = {}) {
    QVariantMap line{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    if (!key.isEmpty())
        line.insert(QStringLiteral("key"), key);
    return line;
}

} // namespace

GrowthBudget readGrowthBudget(const Json& answer) {
    GrowthBudget budget;
    budget.capPence = budgetNumber(answer, "monthly_cap_pence");
    const Json& month = platform::fields::member(answer, "this_month");
    // Missing spent and held amounts read as 0, but a missing remainder stays none: 0 there would
    // tell the owner that nothing is left.
    budget.spentPence = budgetNumber(month, "spent_pence").value_or(0);
    budget.reservedPence = budgetNumber(month, "reserved_pence").value_or(0);
    budget.remainingPence = budgetNumber(month, "remaining_pence");
    budget.limitPence = budgetNumber(month, "limit_pence");
    return budget;
}

QCoro::Task<GrowthBudget> fetchGrowthBudget(ControlApi& api, QString tenant) {
    auto asking = api.send("GET", growthPath(tenant) + QStringLiteral("/budget"));
    const Json answer = co_await std::move(asking);
    co_return readGrowthBudget(answer);
}

QCoro::Task<GrowthBudget> saveMonthlyCap(ControlApi& api, QString tenant, std::optional<qint64> capPence) {
    RequestOptions options;
    // Without a cap the key is still sent, with null as its value. A cap of 0 is sent as 0, since
    // the test is whether there is a value and not what it is.
    options.body = Json{{"monthly_cap_pence", capPence ? Json(*capPence) : Json()}};
    auto asking = api.send("PUT", growthPath(tenant) + QStringLiteral("/budget"), options);
    const Json answer = co_await std::move(asking);
    co_return readGrowthBudget(answer);
}

// The outer optional says whether the text was usable, the inner one whether there is a cap. Blank
// text gives a filled outer with an empty inner; a word such as abc gives an empty outer.
std::optional<std::optional<qint64>> readTypedCap(const QString& typed) {
    if (typed.trimmed().isEmpty())
        return std::optional<qint64>();
    const std::optional<qint64> pence = parsePounds(typed);
    if (!pence)
        return std::nullopt;
    return pence;
}

BudgetSectionState::BudgetSectionState(QObject* parent)
    : GrowLoadingSection(parent) {}

QVariantMap BudgetSectionState::words() const {
    return rewards_words::words(wording());
}

QString BudgetSectionState::capField() const {
    // A cap of 0 still fills the field, because only a missing cap leaves it empty.
    return _budget && _budget->capPence ? rewards_words::poundsField(*_budget->capPence) : QString();
}

QCoro::Task<GrowLoadingSection::Keep> BudgetSectionState::fetch(CloudSession* session, QString tenant) {
    auto asking = fetchGrowthBudget(session->api(), tenant);
    GrowthBudget budget = co_await std::move(asking);
    // The figures are not stored here but in the returned function, which leaves taking them to
    // the base class.
    Keep keep = [this, budget] { _budget = budget; };
    co_return keep;
}

QString BudgetSectionState::save(const QString& typed, QQuickItem* context) {
    const std::optional<std::optional<qint64>> cap = readTypedCap(typed);
    if (!cap)
        return rewards_words::word(wording(), QStringLiteral("capAmount"));
    GrowScreenState* page = screen();
    if (!page || !page->session())
        return rewards_words::word(wording(), QStringLiteral("signedOut"));
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine and
    // outlive the temporary lambda, whereas captures would be gone after the first suspension. The
    // QPointer turns null if the session is deleted.
    QCoro::Task<void> saving = [](QPointer<CloudSession> session, QString tenant,
                                  std::optional<qint64> pence) -> QCoro::Task<void> {
        if (!session)
            co_return;
        auto asking = saveMonthlyCap(session->api(), std::move(tenant), pence);
        co_await std::move(asking);
    }(page->session(), page->tenant(), *cap);
    platform::startGuarded(this, saveThenReload(std::move(saving), context));
    return {};
}

// Without figures the list is left empty, and the change is still announced so that old lines
// disappear.
void BudgetSectionState::rebuild() {
    _lines.clear();
    if (_budget) {
        const QString shown = wording();
        const auto say = [&shown](const char* name) {
            return rewards_words::word(shown, QString::fromLatin1(name));
        };
        _lines << budgetLine(say("mostAMonth"),
                             _budget->capPence ? rewards_words::moneyText(shown, *_budget->capPence)
                                               : say("noCap"),
                             QStringLiteral("budget-cap-now"));
        _lines << budgetLine(say("spent"), rewards_words::moneyText(shown, _budget->spentPence));
        _lines << budgetLine(say("held"), rewards_words::moneyText(shown, _budget->reservedPence));
        // The line is left out when the cloud gives no remainder; a remainder of 0 is still shown.
        if (_budget->remainingPence)
            _lines << budgetLine(say("left"), rewards_words::moneyText(shown, *_budget->remainingPence));
    }
    emit changed();
}

} // namespace brenvik

#include "moc_budget_section.cpp"
