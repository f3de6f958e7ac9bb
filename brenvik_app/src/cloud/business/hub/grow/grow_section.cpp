/*
 * Loads the kit or the metrics, depending on `_kind`, and turns what was kept into the `view` that
 * QML shows. The base class drives it: fetch brings the data, the returned Keep stores them in
 * `_places` or `_metrics`, and rebuild remakes `_view`. Rows of the view stand in the order of
 * `_places`, so a row's index also finds its place in card and appShareText.
 */
#include "brenvik_app/src/cloud/business/hub/grow/grow_section.h"

#include "brenvik_app/src/cloud/business/hub/grow/grow_words.h"

#include <QVariantList>

#include <algorithm>

namespace brenvik {

namespace {

const QString kAppSection = QStringLiteral("app");
const QString kResultsSection = QStringLiteral("results");

} // namespace

GrowSectionState::GrowSectionState(QObject* parent)
    : GrowLoadingSection(parent) {}

// Remakes the view from data already kept; data for the new kind come only with a load.
void GrowSectionState::setKind(const QString& kind) {
    if (kind == _kind)
        return;
    _kind = kind;
    rebuild();
}

QVariantMap GrowSectionState::words() const {
    return grow_words::words(wording());
}

QCoro::Task<GrowLoadingSection::Keep> GrowSectionState::fetch(CloudSession* session, QString tenant) {
    // Loaders and kind are copied before the first wait, because the section may be gone
    // afterwards; from there on the coroutine reads locals only.
    const GrowScreenState::Loaders loaders = screen()->loaders();
    const QString kind = _kind;
    if (kind == kResultsSection) {
        auto asking = loaders.metrics(session, tenant);
        Json metrics = co_await std::move(asking);
        // `this` is captured but not touched until the base class has checked that the section
        // lives. The Keep moves its data out, so it can be run only once.
        Keep keep = [this, metrics = std::move(metrics)]() mutable { _metrics = std::move(metrics); };
        co_return keep;
    }
    auto asking = loaders.kit(session, tenant);
    std::vector<KitPlace> places = co_await std::move(asking);
    // Filtering before the data are kept holds row and place indexes together: of three places
    // with the middle one lacking an app link, index 1 is the third.
    if (kind == kAppSection)
        places.erase(std::remove_if(places.begin(), places.end(),
                                    [](const KitPlace& place) { return place.appLink.isEmpty(); }),
                     places.end());
    Keep keep = [this, places = std::move(places)]() mutable { _places = std::move(places); };
    co_return keep;
}

// The pointer leads into `_places` and is good only until the next load replaces it.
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
    // With links for "flyer" and "sms", the channel "sms" gives `selected` 1; "table" gives -1 and
    // the general link.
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
        // An invalid QVariant means no data yet, whereas a loaded but empty kit gives a valid list
        // without rows.
        _view = _metrics ? QVariant(grow_words::resultsView(shown, *_metrics, now())) : QVariant();
    } else if (_places) {
        QVariantList rows;
        // A single place needs no name to tell it from others.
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

#include "moc_grow_section.cpp"
