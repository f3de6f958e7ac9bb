/*
 * Holds the draft behind the form, tells QML about each edit through one shared changed signal,
 * and sends the draft as a create request. save() checks the draft first; a problem becomes text
 * on the page, and only a draft without one reaches createCampaign. The answer arrives after a
 * suspension, during which the page may be destroyed, so the code after it goes through a QPointer
 * before touching members. The date picker is installed once for the whole process and shared by
 * all forms.
 */
#include "brenvik_app/src/cloud/business/hub/grow/campaign_form.h"

#include "brenvik_app/src/actions/campaigns.h"
#include "brenvik_app/src/cloud/business/hub/grow/campaign_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>

namespace brenvik {

namespace {

CampaignFormState::DayPicker& installedDayPicker() {
    static CampaignFormState::DayPicker picker;
    return picker;
}

} // namespace

CampaignFormState::DayPicker CampaignFormState::setDayPicker(DayPicker picker) {
    // After the swap the parameter holds the earlier picker, so a caller can keep it and put it
    // back later.
    std::swap(installedDayPicker(), picker);
    return picker;
}

CampaignFormState::CampaignFormState(QObject* parent)
    : QObject(parent) {}

void CampaignFormState::setScreen(GrowScreenState* screen) {
    if (screen == _screen)
        return;
    // Without this the form would go on repeating the changes of a screen it no longer shows.
    if (_screen)
        disconnect(_screen, nullptr, this, nullptr);
    _screen = screen;
    if (_screen)
        connect(_screen, &GrowScreenState::changed, this, &CampaignFormState::changed);
    emit changed();
}

QString CampaignFormState::wording() const {
    return _screen ? _screen->wording() : QStringLiteral("en");
}

// The field is a reference into _draft. Equal text emits nothing, so a binding that writes back
// what it read does not loop. A shown problem stays until the next save.
void CampaignFormState::edit(QString& field, const QString& text) {
    if (field == text)
        return;
    field = text;
    emit changed();
}

void CampaignFormState::setAudience(const QString& word) {
    // Choosing nothing keeps the audience.
    if (campaignAudiences().contains(word))
        edit(_draft.audience, word);
}

void CampaignFormState::setKind(const QString& word) {
    if (word == u"amount" || word == u"percent")
        edit(_draft.kind, word);
}

QString CampaignFormState::endsText() const {
    return campaign_words::endsText(wording(), _draft.endsAt);
}

QVariantList CampaignFormState::audiences() const {
    QVariantList list;
    for (const QString& word : campaignAudiences())
        list << QVariantMap{{QStringLiteral("value"), word},
                            {QStringLiteral("label"), campaign_words::audienceLabel(wording(), word)}};
    return list;
}

QVariantMap CampaignFormState::words() const {
    return campaign_words::words(wording());
}

QDateTime CampaignFormState::now() const {
    return QDateTime::fromMSecsSinceEpoch(_clock->nowMs());
}

void CampaignFormState::setEndDay(QDate day) {
    // setEndDayText relies on this: text that is no ISO date parses to an invalid day, and the
    // current end stays.
    if (!day.isValid())
        return;
    _draft.endsAt = QDateTime(day, QTime(23, 59));
    emit changed();
}

void CampaignFormState::clearEnd() {
    _draft.endsAt.reset();
    emit changed();
}

CampaignFormState::DayChoice CampaignFormState::dayChoice() const {
    // The clock is read once, so all the days agree even around midnight. On 10 March the first
    // day is 11 March and, with no end set, 9 April is shown first.
    const QDateTime at = now();
    return DayChoice{at.addDays(1).date(), at.addDays(730).date(),
                     _draft.endsAt ? _draft.endsAt->date() : at.addDays(30).date()};
}

QVariantMap CampaignFormState::dayRange() const {
    const DayChoice days = dayChoice();
    return QVariantMap{{QStringLiteral("first"), days.first.toString(Qt::ISODate)},
                       {QStringLiteral("last"), days.last.toString(Qt::ISODate)},
                       {QStringLiteral("initial"), days.initial.toString(Qt::ISODate)}};
}

bool CampaignFormState::pickEnd(QQuickItem* context) {
    if (!installedDayPicker())
        return false;
    // The picker may answer after the form is gone; the answer is then dropped. A dismissed picker
    // leaves the end as it was.
    const QPointer<CampaignFormState> self(this);
    installedDayPicker()(dayChoice(), context, [self](std::optional<QDate> day) {
        if (self && day)
            self->setEndDay(*day);
    });
    return true;
}

void CampaignFormState::save() {
    if (_busy)
        return;
    // QCoro tasks run at once up to their first suspension, so a create under way has set _busy
    // before this returns, and a second press stops at the check above.
    platform::startGuarded(this, _save());
}

QCoro::Task<void> CampaignFormState::_save() {
    if (const std::optional<QString> found = _draft.problem(now())) {
        _problem = campaign_words::word(wording(), *found);
        emit changed();
        co_return;
    }
    const QPointer<CampaignFormState> self(this);
    const QPointer<GrowScreenState> screen = _screen;
    if (!screen || !screen->session())
        co_return;
    _busy = true;
    _problem.clear();
    emit changed();
    std::optional<BizCampaign> made;
    std::exception_ptr failure;
    try {
        // The call sits inside the try together with its co_await, so a refusal is caught from
        // either.
        auto sending = createCampaign(screen->session()->api(), screen->tenant(), _draft.toJson());
        made = co_await std::move(sending);
    } catch (const ApiException& refused) {
        if (self)
            _problem = refused.message();
    } catch (...) {
        // Kept rather than thrown on at once, because _busy must be cleared first; otherwise
        // save() would refuse every later press.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _busy = false;
    emit changed();
    // Not the cloud's refusal: the application's error handling takes it.
    if (failure)
        std::rethrow_exception(failure);
    // Comes last, so a listener that closes the page already sees busy as false.
    if (made)
        emit created(QVariantMap{{QStringLiteral("id"), made->id},
                                 {QStringLiteral("name"), made->name},
                                 {QStringLiteral("status"), made->status}});
}

} // namespace brenvik

#include "moc_campaign_form.cpp"
