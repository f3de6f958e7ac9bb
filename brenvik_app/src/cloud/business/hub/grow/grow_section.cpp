#include "brenvik_app/src/cloud/business/hub/grow/grow_section.h"

#include "brenvik_app/src/cloud/business/hub/grow/grow_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QVariantList>

#include <algorithm>

namespace brenvik {

namespace {

const QString kAppSection = QStringLiteral("app");
const QString kResultsSection = QStringLiteral("results");

} // namespace

GrowSectionState::GrowSectionState(QObject* parent)
    : QObject(parent) {}

void GrowSectionState::setScreen(GrowScreenState* screen) {
    if (screen == _screen)
        return;
    if (_screen)
        disconnect(_screen, nullptr, this, nullptr);
    _screen = screen;
    // A new wording redraws the data already there.
    if (_screen)
        connect(_screen, &GrowScreenState::changed, this, &GrowSectionState::rebuild);
    rebuild();
}

void GrowSectionState::setKind(const QString& kind) {
    if (kind == _kind)
        return;
    _kind = kind;
    rebuild();
}

QString GrowSectionState::wording() const {
    return _screen ? _screen->wording() : QStringLiteral("en");
}

void GrowSectionState::reload() {
    platform::startGuarded(this, _reload());
}

QCoro::Task<void> GrowSectionState::_reload() {
    const QPointer<GrowSectionState> self(this);
    const int number = ++_loads;
    const QPointer<GrowScreenState> screen = _screen;
    const QString kind = _kind;
    std::optional<std::vector<KitPlace>> places;
    std::optional<Json> metrics;
    std::optional<QString> failed;
    try {
        if (!screen || !screen->canLoad())
            throw platform::UserError(grow_words::word(wording(), QStringLiteral("signedOut")));
        CloudSession* session = screen->session();
        const QString tenant = screen->tenant();
        if (kind == kResultsSection) {
            auto asking = screen->loaders().metrics(session, tenant);
            metrics = co_await std::move(asking);
        } else {
            auto asking = screen->loaders().kit(session, tenant);
            places = co_await std::move(asking);
        }
    } catch (...) {
        failed = failureSentence(std::current_exception());
    }
    // Gone, or a later load is under way: its answer is the one to show.
    if (!self || number != _loads)
        co_return;
    if (failed) {
        _error = failed;
    } else {
        _error.reset();
        if (places) {
            if (kind == kAppSection)
                places->erase(std::remove_if(places->begin(), places->end(),
                                             [](const KitPlace& place) { return place.appLink.isEmpty(); }),
                              places->end());
            _places = std::move(places);
        }
        if (metrics)
            _metrics = std::move(metrics);
    }
    rebuild();
}

const KitPlace* GrowSectionState::placeAt(int index) const {
    if (!_places || index < 0 || index >= int(_places->size()))
        return nullptr;
    return &_places->at(size_t(index));
}

QVariantMap GrowSectionState::card(int index, const QString& channel) const {
    const KitPlace* place = placeAt(index);
    if (!place)
        return {};
    const QString shown = wording();
    const QString link = kitLinkFor(*place, channel);
    QVariantList channels;
    const QStringList offered = kitChannelsOffered(*place);
    for (const QString& word : offered)
        channels << QVariantMap{{QStringLiteral("word"), word},
                                {QStringLiteral("label"), kitChannelLabel(shown, word)}};
    return QVariantMap{
        {QStringLiteral("link"), link},
        {QStringLiteral("host"), linkHost(link)},
        {QStringLiteral("shareText"), grow_words::kitShareText(shown, *place, channel)},
        {QStringLiteral("channels"), channels},
        {QStringLiteral("selected"), int(offered.indexOf(channel))},
    };
}

QString GrowSectionState::appShareText(int index) const {
    const KitPlace* place = placeAt(index);
    return place ? grow_words::appShareText(wording(), place->name, place->appLink) : QString();
}

void GrowSectionState::rebuild() {
    const QString shown = wording();
    if (_kind == kResultsSection) {
        _view = _metrics ? QVariant(grow_words::resultsView(shown, *_metrics, now())) : QVariant();
    } else if (_places) {
        QVariantList rows;
        const bool named = _places->size() > 1;
        for (const KitPlace& place : *_places)
            rows << QVariantMap{
                {QStringLiteral("placeId"), place.placeId},
                {QStringLiteral("name"), place.name},
                {QStringLiteral("showName"), named},
                {QStringLiteral("appLink"), place.appLink},
                {QStringLiteral("added"), grow_words::addedLine(shown, place.appAdded)},
                {QStringLiteral("linkText"), grow_words::appLinkText(shown, place.appLink)},
                {QStringLiteral("codeLine"), grow_words::kitCodeLine(shown, place.code)},
                {QStringLiteral("qrLabel"), grow_words::kitQrLabel(shown, place.name)},
                {QStringLiteral("conditions"), place.referralConditions},
            };
        _view = rows;
    } else {
        _view = QVariant();
    }
    emit changed();
}

} // namespace brenvik
