/*
 * Loads a business's campaigns, turns them into plain rows for QML, and sends status changes. The
 * row's actions carry the status word that changeStatus() later passes to the service. After a
 * change the section reloads instead of editing its list, so new rows come from a fresh answer.
 * _busy holds the ids between sending and answer and is kept apart from the rows.
 */
#include "brenvik_app/src/cloud/business/hub/grow/campaign_section.h"

#include "brenvik_app/src/actions/campaigns.h"
#include "brenvik_app/src/cloud/business/hub/grow/campaign_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QVariantList>

namespace brenvik {

namespace {

// The word is the status to send, the label a name in the campaign word table, and the key is made
// distinct by the id: "campaign-pause-" with id "c7" gives "campaign-pause-c7".
QVariantMap campaignAction(const QString& wording, const char* word, const char* label, const char* key,
                           const QString& id) {
    return QVariantMap{{QStringLiteral("word"), QString::fromLatin1(word)},
                       {QStringLiteral("label"), campaign_words::word(wording, QString::fromLatin1(label))},
                       {QStringLiteral("key"), QString::fromLatin1(key) + id}};
}

// What the owner may do with a campaign: pause or restart it by its status, and end it; nothing once the
// service has stopped it.
QVariantList campaignActions(const QString& wording, const BizCampaign& campaign) {
    QVariantList actions;
    if (campaign.killed)
        return actions;
    // Any other status, such as pending_approval or ended, returns before the end action is added,
    // so it offers nothing.
    if (campaign.status == u"active")
        actions << campaignAction(wording, "paused", "pause", "campaign-pause-", campaign.id);
    else if (campaign.status == u"paused")
        actions << campaignAction(wording, "active", "restart", "campaign-resume-", campaign.id);
    else
        return actions;
    actions << campaignAction(wording, "ended", "end", "campaign-end-", campaign.id);
    return actions;
}

} // namespace

CampaignsSectionState::CampaignsSectionState(QObject* parent)
    : GrowLoadingSection(parent) {}

QVariantMap CampaignsSectionState::words() const {
    return campaign_words::words(wording());
}

QCoro::Task<GrowLoadingSection::Keep> CampaignsSectionState::fetch(CloudSession* session, QString tenant) {
    auto asking = listCampaigns(session->api(), tenant);
    QList<BizCampaign> campaigns = co_await std::move(asking);
    // The answer is not stored here but in the returned step, so _campaigns stays as it was until
    // that step runs. The step moves its list out, so it is good for one call only.
    Keep keep = [this, campaigns = std::move(campaigns)]() mutable { _campaigns = std::move(campaigns); };
    co_return keep;
}

void CampaignsSectionState::changeStatus(const QString& id, const QString& status, QQuickItem* context) {
    // The rows already leave out actions when changes aren't allowed, but the permission may have
    // gone since they were built.
    if (_busy.contains(id) || !screen() || !screen()->changeAllowed())
        return;
    platform::startGuarded(this, _changeStatus(id, status, context));
}

// The id and status are taken by value because the caller's strings may be gone once this
// suspends, and the id is needed again afterwards. The QPointer covers an item destroyed
// meanwhile.
QCoro::Task<void> CampaignsSectionState::_changeStatus(QString id, QString status,
                                                       QPointer<QQuickItem> context) {
    const QPointer<CampaignsSectionState> self(this);
    const QPointer<GrowScreenState> screen = this->screen();
    if (!screen || !screen->session())
        co_return;
    // Marked before the request is made, so a second press for this id is turned away while other
    // campaigns can still change.
    _busy.insert(id);
    emit changed();
    auto sending = setCampaignStatus(screen->session()->api(), screen->tenant(), id, status);
    QCoro::Task<std::optional<BizCampaign>> guarded =
        platform::runShowingError(std::move(sending), [self, context](const QString& text) {
            if (self && context)
                harlune::ui::showSnack(context, text);
        });
    co_await std::move(guarded);
    if (!self)
        co_return;
    // Freed before the reload, so the campaign takes a new change even while the list is still
    // loading.
    _busy.remove(id);
    // The list shows the service's own state, not a patched copy.
    reload();
}

void CampaignsSectionState::rebuild() {
    // A null view means nothing has loaded, while a loaded business without campaigns gives an
    // empty list, so the page can tell the two apart.
    if (!_campaigns) {
        _view = QVariant();
        emit changed();
        return;
    }
    const QString shown = wording();
    // Worked out once for all rows. Without permission the rows still show, with empty actions.
    const bool canChange = screen() && screen()->changeAllowed();
    QVariantList rows;
    for (const BizCampaign& campaign : *_campaigns)
        rows << QVariantMap{
            {QStringLiteral("id"), campaign.id},
            {QStringLiteral("name"), campaign.name},
            {QStringLiteral("text"), campaign.text},
            {QStringLiteral("status"), campaign.status},
            {QStringLiteral("label"), campaign_words::statusLabel(shown, campaign)},
            {QStringLiteral("tone"), campaign_words::statusTone(campaign)},
            {QStringLiteral("numbers"), campaign_words::numbersLine(shown, campaign)},
            {QStringLiteral("actions"), canChange ? campaignActions(shown, campaign) : QVariantList()},
        };
    _view = rows;
    emit changed();
}

} // namespace brenvik

#include "moc_campaign_section.cpp"
