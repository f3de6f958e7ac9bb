/*
 * Keeps the state behind the AI settings tab: the offered providers, the one in use, a running
 * change and the data consent tile. The session hooks start the first load and, when the workspace
 * changes, swap the tile and load again. _load and _choose run as coroutines that both write
 * _choice, and the run counter decides whose answer counts. phase, rows and footer are computed
 * from these fields when read, so a change to the fields has to be followed by the changed signal
 * to reach the view.
 */
#include "brenvik_app/src/cloud/settings/ai/ai_provider_page.h"

#include "brenvik_agreements/ai_training_tile.h"
#include "brenvik_app/src/cloud/agreement_requests.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/workspace.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcAiProviderPage, "brenvik.settings.ai")

const WordTable& aiPageTexts() {
    // Built once, on the first call, and shared afterwards. The entries give the English text
    // first and the Persian second.
    static const WordTable texts = {
        {"title", {u"AI and your data", u"هوش مصنوعی و اطلاعات شما"}},
        {"subtitle",
         {u"The AI that answers your calls and chats, and whether your data helps improve it.",
          u"هوش مصنوعی پاسخگوی تماس\u200cها و پیام\u200cها، و استفاده از اطلاعات شما برای بهبود آن."}},
        {"loadFailed",
         {u"Couldn\u2019t load the AI providers", u"دریافت فهرست سرویس\u200cهای هوش مصنوعی انجام نشد"}},
        {"noneTitle", {u"No AI provider is available right now", u"فعلاً سرویس هوش مصنوعی در دسترس نیست"}},
        {"noneText", {u"Please try again later.", u"لطفاً کمی بعد دوباره تلاش کنید."}},
        {"tryAgain", {u"Try again", u"تلاش دوباره"}},
        {"single",
         {u"Brenvik picks the AI for your calls and chats and keeps it up to date. Nothing to set here.",
          u"برنویک هوش مصنوعی تماس\u200cها و پیام\u200cها را انتخاب و به\u200cروز می\u200cکند. نیازی به "
          u"تنظیم "
          u"نیست."}},
        {"pill", {u"Brenvik\u2019s choice", u"انتخاب برنویک"}},
        {"footerAdmin",
         {u"Brenvik uses the provider\u2019s most affordable model. Your calls, knowledge and apps stay the "
          u"same "
          u"when "
          u"you switch.",
          u"برنویک از مقرون\u200cبه\u200cصرفه\u200cترین مدل هر سرویس استفاده می\u200cکند. با تغییر سرویس، "
          u"تماس\u200cها، اطلاعات کسب\u200cوکار و برنامه\u200cهای شما حفظ می\u200cشوند."}},
        {"footerOthers",
         {u"Brenvik uses the provider\u2019s most affordable model. Only workspace admins can change the "
          u"provider.",
          u"برنویک از مقرون\u200cبه\u200cصرفه\u200cترین مدل هر سرویس استفاده می\u200cکند. فقط مدیران "
          u"کسب\u200cوکار می\u200cتوانند سرویس را تغییر دهند."}},
        {"choiceFailed",
         {u"Couldn\u2019t change the AI provider. Please try again.",
          u"تغییر سرویس هوش مصنوعی انجام نشد. لطفاً دوباره تلاش کنید."}},
        {"yourData", {u"Your data", u"اطلاعات شما"}},
        {"trainingDescription",
         {u"Lets Brenvik use your business\u2019s calls, chats, menus and orders, with personal details "
          u"removed "
          u"where possible, to improve its AI. Never sold. Off: none of your data is used for this from now "
          u"on.",
          u"به برنویک اجازه می\u200cدهید از تماس\u200cها، گفتگوها، منوها و سفارش\u200cهای کسب\u200cوکارتان "
          u"برای "
          u"بهبود هوش مصنوعی خود استفاده کند؛ اطلاعات شخصی تا جای ممکن حذف می\u200cشوند. اطلاعات شما هرگز "
          u"فروخته نمی\u200cشوند. با خاموش کردن این گزینه، از این پس هیچ\u200cیک از اطلاعاتتان برای این هدف "
          u"استفاده نمی\u200cشود."}},
        {"loading", {u"Loading", u"در حال بارگذاری"}},
    };
    return texts;
}

// The tile's calls for one workspace; once the session is gone they fail like a dropped connection.
QCoro::Task<AiTrainingConsent> aiTrainingLoad(QPointer<CloudSession> session, QString tenantId) {
    // The pointer turns null when the session is destroyed, and it is tested before the request
    // starts.
    if (!session)
        throw std::runtime_error("the session has ended");
    QCoro::Task<AiTrainingConsent> loading = loadAiTraining(session->api(), tenantId);
    AiTrainingConsent consent = co_await std::move(loading);
    co_return consent;
}

QCoro::Task<bool> aiTrainingSave(QPointer<CloudSession> session, QString tenantId, bool allowed) {
    if (!session)
        throw std::runtime_error("the session has ended");
    QCoro::Task<bool> saving = saveAiTraining(session->api(), tenantId, allowed);
    const bool kept = co_await std::move(saving);
    co_return kept;
}

} // namespace

AiProviderPageState::AiProviderPageState(QObject* parent)
    : SessionView(parent) {
    // The tile speaks the page's wording.
    connect(this, &SessionView::changed, this, [this] {
        // There is no tile while no workspace is open.
        if (_tile)
            _tile->setWording(wording());
    });
}

QString AiProviderPageState::word(const char* name) const {
    return twinText(aiPageTexts(), QString::fromLatin1(name), wording(), {});
}

QVariantMap AiProviderPageState::words() const {
    return twinWords(aiPageTexts(), wording());
}

QString AiProviderPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

QString AiProviderPageState::phase() const {
    // The error is tested first because a failed load also leaves _choice empty, which would
    // otherwise read as "loading".
    if (_loadError)
        return QStringLiteral("failed");
    if (!_choice)
        return QStringLiteral("loading");
    if (_choice->providers.empty())
        return QStringLiteral("none");
    return _choice->providers.size() == 1 ? QStringLiteral("single") : QStringLiteral("list");
}

bool AiProviderPageState::mayChange() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->isAdmin();
}

QString AiProviderPageState::footer() const {
    return word(mayChange() ? "footerAdmin" : "footerOthers");
}

QVariantList AiProviderPageState::rows() const {
    QVariantList rows;
    if (!_choice)
        return rows;
    // One running save makes all rows untappable, not just the row being saved.
    const bool canTap = mayChange() && !_saving;
    for (const AiProvider& provider : _choice->providers) {
        // When the service names no current provider, no row is selected. With providers A and B,
        // current A and nothing chosen by the business, A gets "selected" and "pill", and only B
        // can be tapped, by an admin.
        const bool selected = _choice->current && provider.code == *_choice->current;
        rows.append(QVariantMap{{"code", provider.code},
                                {"name", provider.name},
                                {"selected", selected},
                                {"saving", _saving && *_saving == provider.code},
                                {"pill", selected && !_choice->chosen},
                                {"tappable", canTap && !selected}});
    }
    return rows;
}

QVariantList AiProviderPageState::trainingTiles() const {
    QVariantList tiles;
    if (_tile)
        tiles.append(QVariant::fromValue<QObject*>(_tile.data()));
    return tiles;
}

// Replaces the tile only when the workspace id differs from the one it was made for, so other
// session changes leave the tile and its state alone. Without a workspace both ids are empty and
// nothing happens.
void AiProviderPageState::followWorkspace() {
    const QString current = tenant();
    if (current == _tileTenant)
        return;
    // The tile of the earlier workspace leaves with its view, which may still hold it for a moment.
    if (_tile)
        _tile->deleteLater();
    // Cleared at once, since deleteLater only removes the object on a later turn and trainingTiles
    // would still hand it out until then.
    _tile = nullptr;
    _tileTenant = current;
    if (current.isEmpty()) {
        emit trainingChanged();
        return;
    }
    auto* tile = new AiTrainingTileState(this);
    tile->setWording(wording());
    // The tile's calls may come after the session has gone, so they hold a guarded pointer and
    // their own copy of the workspace id.
    const QPointer<CloudSession> on(session());
    tile->load = [on, current] { return aiTrainingLoad(on, current); };
    tile->save = [on, current](bool allowed) { return aiTrainingSave(on, current, allowed); };
    _tile = tile;
    emit trainingChanged();
}

void AiProviderPageState::sessionSet() {
    followWorkspace();
    // The tile is brought up to date on each call, but the providers are loaded here only the
    // first time.
    if (_started)
        return;
    _started = true;
    platform::startGuarded(this, _load());
}

void AiProviderPageState::sessionMoved() {
    // Read before followWorkspace, which overwrites it; comparing the two afterwards shows whether
    // the workspace changed.
    const QString before = _tileTenant;
    followWorkspace();
    // Another business: its own providers, not the last one's.
    if (_started && before != _tileTenant && !_tileTenant.isEmpty()) {
        // The old choice and messages go before the new load starts. When the workspace was closed
        // instead, this is skipped and no load is started.
        _choice.reset();
        _loadError.reset();
        _error.reset();
        platform::startGuarded(this, _load());
    }
}

void AiProviderPageState::retry() {
    platform::startGuarded(this, _load());
}

void AiProviderPageState::choose(const QString& code) {
    platform::startGuarded(this, _choose(code));
}

QCoro::Task<void> AiProviderPageState::_load() {
    // The session pointer is used only up to the first wait; afterwards the code goes through the
    // guarded page pointer.
    CloudSession* on = session();
    if (!on)
        co_return;
    // Takes a number that makes earlier loads stale. If load 1 is still waiting when a retry takes
    // number 2, the answer to load 1 finds 1 against 2 and is dropped.
    const int run = ++_run;
    const QString tenantId = tenant();
    _loading = true;
    _loadError.reset();
    _choice.reset();
    emit changed();
    const QPointer<AiProviderPageState> self(this);
    std::optional<AiChoice> loaded;
    std::optional<QString> failure;
    try {
        // Thrown inside the try so that a missing workspace ends as an ordinary failed load, with
        // the general failure text.
        if (tenantId.isEmpty())
            throw std::runtime_error("no workspace is open");
        QCoro::Task<AiChoice> loading = aiChoice(on->api(), tenantId);
        loaded = co_await std::move(loading);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (...) {
        qCWarning(lcAiProviderPage).noquote()
            << "The AI providers could not be loaded:" << platform::failureMessage(std::current_exception());
        // Also cancelled when the page goes: then there is no wording to read.
        if (self)
            failure = genericFailureText(wording());
    }
    // The page pointer has to be tested first, as the other two tests read members. A stale load
    // leaves without touching _loading, which by then belongs to the newer one.
    if (!self || run != _run || tenantId != tenant())
        co_return;
    _loading = false;
    _loadedTenant = tenantId;
    // At most one of the two is filled: a failure leaves the choice empty, and a success clears
    // the error.
    _choice = std::move(loaded);
    _loadError = std::move(failure);
    emit changed();
}

QCoro::Task<void> AiProviderPageState::_choose(QString code) {
    CloudSession* on = session();
    // Repeats what the rows already show as untappable, because choose can be called from the view
    // with any code at any time.
    if (_saving || !on || !mayChange() || !_choice)
        co_return;
    if (_choice->current && *_choice->current == code)
        co_return;
    const QString tenantId = tenant();
    // Set before the first wait, so that a second tap meanwhile is turned away by the check above.
    _saving = code;
    _error.reset();
    emit changed();
    const QPointer<AiProviderPageState> self(this);
    std::optional<AiChoice> saved;
    std::optional<QString> failure;
    try {
        QCoro::Task<AiChoice> saving = setAiProvider(on->api(), tenantId, code);
        saved = co_await std::move(saving);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (...) {
        qCWarning(lcAiProviderPage).noquote()
            << "The AI provider could not be changed:" << platform::failureMessage(std::current_exception());
        failure = word("choiceFailed");
    }
    if (!self)
        co_return;
    // Cleared even when the workspace has changed since, or no provider could be chosen again on
    // this page.
    _saving.reset();
    // An answer or failure for an earlier workspace is not shown under the present one.
    if (tenantId == tenant()) {
        // After a failure the counter and the shown choice stay as they are, so a load under way
        // may still deliver its answer.
        if (saved) {
            // The service's answer is the new state at once; a load still under way is overtaken.
            ++_run;
            _loading = false;
            _loadError.reset();
            _choice = std::move(saved);
        }
        // A success carries no failure, so this also clears the message.
        _error = std::move(failure);
    }
    emit changed();
}

} // namespace brenvik

#include "moc_ai_provider_page.cpp"
