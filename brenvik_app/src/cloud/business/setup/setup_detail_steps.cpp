/*
 * Drives the later set-up steps: details, place, hours and photos. Each body's loadData() reads
 * the stored business through flowApi() and fills its inputs, and the save() methods here send the
 * edited values back or return false. The details and place steps share one address loader, which
 * calls fillFrom() midway so that the details step can fill its own inputs. Loads are coroutines
 * that can outlive their body, so they hold it in a QPointer and test that after each wait before
 * touching a member.
 */
#include "brenvik_app/src/cloud/business/setup/setup_detail_steps.h"

#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/src/actions/setup_step_checks.h"
#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/places/address_picker_state.h"
#include "brenvik_app/src/cloud/business/places/setup_address_finder.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/ui/map_picker/nominatim.h"
#include "harlune_ui/ui/social_fields/social_link.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

Q_LOGGING_CATEGORY(lcSetupDetails, "brenvik.business.setup.details")

namespace {

// inWording() takes the Persian text before the English one, the reverse of the parameters here.
// The UTF-8 decoding is needed for the Persian literals.
QString detailText(const QString& wording, const char* english, const char* persian) {
    return inWording(wording, QString::fromUtf8(persian), QString::fromUtf8(english));
}

// A missing key, a null or a number gives an empty text, so an odd partner record leaves the input
// blank.
QString partnerText(const Json& partner, const char* key) {
    const Json& value = platform::fields::member(partner, key);
    return value.is_string() ? platform::stringOf(value) : QString();
}

// The body's texts follow the flow's wording: every change of the flow is one of the body.
void followFlow(SetupBodyState* body) {
    // The connection is shared because the lambda must remember it from one flow change to the
    // next. Dropping the old link first keeps a replaced flow from still refreshing this body. On
    // the first change it is empty and disconnecting does nothing.
    auto link = std::make_shared<QMetaObject::Connection>();
    QObject::connect(body, &SetupBodyState::flowChanged, body, [body, link] {
        QObject::disconnect(*link);
        if (body->flow())
            *link = QObject::connect(body->flow(), &SetupFlowState::changed, body, &SetupBodyState::changed);
        // Sent even when the flow became null, since the texts then fall back to English.
        emit body->changed();
    });
}

// An unset coordinate is sent as null; 0 would be a real place on the map.
Json coordinate(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

OpeningHours defaultHoursFor(const QString& kind) {
    return OpeningHours::forKind(kind);
}

// Both arguments must last across the search: `shown` is taken by value into the coroutine, and
// the spot is watched through a QPointer because its owner may be destroyed meanwhile.
QCoro::Task<void> fillPinFromAddress(harlune::ui::AddressSpot* spot, std::function<bool()> shown) {
    QPointer<harlune::ui::AddressSpot> kept(spot);
    // A spot that already has a pin is left alone, so a stored position wins over a geocoded one.
    if (!kept || kept->hasPin())
        co_return;
    const QString text = kept->address()->text().trimmed();
    if (text.isEmpty() || !shown())
        co_return;
    try {
        // A client of its own for this one search, closed with it.
        platform::http::HttpClient client;
        harlune::ui::Nominatim geocoder(client);
        auto searching = geocoder.search(text);
        const QList<harlune::ui::MapHit> hits = co_await std::move(searching);
        // The search took time, so the spot and the page are tested again before the pin is
        // written.
        if (!kept || !shown() || hits.isEmpty())
            co_return;
        kept->set(hits.first().place.lat, hits.first().place.lng);
    } catch (...) {
        // Swallowing the failure lets loadData() run on to the line that stores the profile,
        // without which save() would refuse.
        qCInfo(lcSetupDetails) << "The address could not be placed on the map.";
    }
}

SetupAddressBodyState::SetupAddressBodyState(QObject* parent)
    : SetupLoadingBodyState(parent)
    , _spot(new harlune::ui::AddressSpot(this)) {
    followFlow(this);
}

SetupAddressBodyState::~SetupAddressBodyState() = default;

QString SetupAddressBodyState::wording() const {
    return flow() ? flow()->wording() : QStringLiteral("en");
}

// Without a session nothing is stored, so a later call tries again. Once made, the same finder is
// handed to each new picker.
std::shared_ptr<SetupAddressFinder> SetupAddressBodyState::finder() {
    if (!_finder && flow() && flow()->session())
        _finder = std::make_shared<SetupAddressFinder>(flow()->session()->api());
    return _finder;
}

// An object of another type casts to null and is left untouched, as is the picker when there is no
// finder yet.
void SetupAddressBodyState::useFinderIn(QObject* pickerState) {
    auto* picker = qobject_cast<AddressPickerState*>(pickerState);
    std::shared_ptr<SetupAddressFinder> own = finder();
    if (picker && own)
        picker->setFinder(own);
}

// The place step has no inputs beyond the address, so the shared version finishes at once.
QCoro::Task<void> SetupAddressBodyState::fillFrom(const BusinessProfile&) {
    co_return;
}

QCoro::Task<void> SetupAddressBodyState::loadData() {
    const QPointer<SetupAddressBodyState> self(this);
    auto reading = fetchDetails(flowApi());
    const BusinessProfile profile = co_await std::move(reading);
    if (!self)
        co_return;
    auto filling = fillFrom(profile);
    co_await std::move(filling);
    // fillFrom() may have waited as well, so the body and its flow are both tested again before
    // the flow is used.
    if (!self || !flow())
        co_return;
    auto addressing = flow()->companyAddress(profile.address);
    const QString address = co_await std::move(addressing);
    if (!self)
        co_return;
    // Address and coordinates go in before the pin fill, which reads both from the spot. A profile
    // with an address but no coordinates therefore leads to a search, while one with a pin does
    // not.
    _spot->address()->setText(address);
    _spot->set(profile.lat, profile.lng);
    // Turns false once the body is destroyed, which stops a pin fill still in progress.
    const std::function<bool()> shown = [self] { return !self.isNull(); };
    auto placing = _pinFill ? _pinFill(_spot, shown) : fillPinFromAddress(_spot, shown);
    co_await std::move(placing);
    if (!self)
        co_return;
    // Stored last on purpose: the details and place steps refuse to save while there is no
    // profile, so a half-filled form cannot replace stored data.
    _profile = profile;
}

SetupDetailsState::SetupDetailsState(QObject* parent)
    : SetupAddressBodyState(parent)
    , _phone(new harlune::ui::TextController(this))
    , _email(new harlune::ui::TextController(this))
    , _about(new harlune::ui::TextController(this)) {
    // The controllers are stored as plain QObject pointers because social() reads them back as
    // that type before casting.
    for (const harlune::ui::SocialNetwork& network : harlune::ui::socialNetworks())
        _socials.insert(network.id, QVariant::fromValue<QObject*>(new harlune::ui::TextController(this)));
    // The counter has no signal of its own, so typing is passed on as a change of the body.
    connect(_about, &harlune::ui::TextController::textChanged, this, &SetupBodyState::changed);
}

// An unknown network gives an empty variant and so a null pointer; callers with ids from outside
// must test for it.
harlune::ui::TextController* SetupDetailsState::social(const QString& network) const {
    return qobject_cast<harlune::ui::TextController*>(_socials.value(network).value<QObject*>());
}

// Counts UTF-16 units, so an emoji outside the basic plane counts as two. Twelve plain letters
// read "12/300" in English; other wordings take the Persian counter.
QString SetupDetailsState::aboutCounter() const {
    const int length = int(_about->text().size());
    if (wording() != u"en")
        return persianCounter(length, aboutLimit);
    return QStringLiteral("%1/%2").arg(length).arg(aboutLimit);
}

QVariantMap SetupDetailsState::words() const {
    const QString w = wording();
    return {
        {QStringLiteral("phone"), detailText(w, "Phone", "تلفن")},
        {QStringLiteral("phoneHint"), detailText(w, "e.g. 0113 496 0000", "مثلاً ۰۲۱ ۱۲۳۴ ۵۶۷۸")},
        {QStringLiteral("email"), detailText(w, "Email (optional)", "ایمیل (اختیاری)")},
        {QStringLiteral("about"),
         detailText(w, "A line about you (optional)", "یک جمله دربارهٔ شما (اختیاری)")},
        {QStringLiteral("aboutHint"),
         detailText(
             w, "e.g. Sourdough and pastries, baked here every morning.",
             "مثلاً نان و شیرینی تازه، هر روز صبح همین‌جا پخته "
             "می‌شود.")},
    };
}

QCoro::Task<void> SetupDetailsState::fillFrom(const BusinessProfile& profile) {
    if (!flow())
        co_return;
    const QPointer<SetupDetailsState> self(this);
    auto asking = flow()->partnerProfile();
    // The partner record is awaited before any input is written, so the inputs change together. It
    // only stands in for an empty phone or e-mail.
    const Json partner = co_await std::move(asking);
    if (!self)
        co_return;
    _phone->setText(profile.phone.isEmpty() ? partnerText(partner, "foodContactPhone") : profile.phone);
    _email->setText(profile.email.isEmpty() ? partnerText(partner, "foodContactEmail") : profile.email);
    _about->setText(profile.about);
    // A stored link whose network has no input is skipped.
    for (const auto& [network, link] : profile.socials) {
        if (harlune::ui::TextController* input = social(network))
            input->setText(link);
    }
}

QCoro::Task<bool> SetupDetailsState::save() {
    if (!profile())
        co_return false;
    Json socials = Json::object();
    // Networks left blank are sent too, as empty texts, so a link the person cleared is part of
    // the request.
    for (auto it = _socials.cbegin(); it != _socials.cend(); ++it)
        socials[it.key().toStdString()] = social(it.key())->text().toStdString();
    Json details{
        {"phone", _phone->text().toStdString()}, {"email", _email->text().toStdString()},
        {"about", _about->text().toStdString()}, {"address", spot()->address()->text().toStdString()},
        {"lat", coordinate(spot()->lat())},      {"lng", coordinate(spot()->lng())},
        {"socials", std::move(socials)}};
    auto saving = saveDetails(flowApi(), std::move(details));
    co_await std::move(saving);
    // Reached only when the request succeeded; a failure leaves as an exception.
    co_return true;
}

SetupPlaceState::SetupPlaceState(QObject* parent)
    : SetupAddressBodyState(parent) {}

QString SetupPlaceState::note() const {
    return detailText(
        wording(), "Customers see you on the map once the pin is on your door.",
        "وقتی سنجاق روی درِ کسب‌وکارتان باشد، مشتریان شما را "
        "روی "
        "نقشه "
        "می‌بینند.");
}

QCoro::Task<bool> SetupPlaceState::save() {
    if (!profile())
        co_return false;
    // The place check and its sentences are the set-up's own, sent over the business's remote link.
    auto* link = dynamic_cast<RemoteModel*>(flowApi().model());
    // Also covers a null model, which the cast passes through as null.
    if (!link)
        throw BusinessNotConnected();
    // A copy of what is on screen now, so edits during the request don't alter it. This is the
    // plain value type of this namespace, not the harlune::ui object of the same name.
    const AddressSpot place{spot()->address()->text(), spot()->lat(), spot()->lng()};
    const QPointer<SetupPlaceState> self(this);
    auto saving =
        savePlaceStep(*link, true, place, wording() == u"en" ? QStringLiteral("en") : QStringLiteral("fa"),
                      [self](const QString& sentence) { return self ? self->fail(sentence) : false; });
    const bool saved = co_await std::move(saving);
    co_return saved;
}

SetupHoursState::SetupHoursState(QObject* parent)
    : SetupLoadingBodyState(parent)
    , _editor(new HoursEditorState(this)) {
    // An edit is kept here for save() and set back on the editor, so the two hold the same hours.
    _editor->setHandler([this](const OpeningHours& hours) {
        _hours = hours;
        _editor->setHours(hours);
    });
    followFlow(this);
    // followFlow() raises this signal when the flow arrives or changes, which is how the editor
    // learns its wording.
    connect(this, &SetupBodyState::changed, this, [this] {
        if (flow())
            _editor->setWording(flow()->wording());
    });
}

QCoro::Task<void> SetupHoursState::loadData() {
    const QPointer<SetupHoursState> self(this);
    auto reading = fetchHours(flowApi());
    OpeningHours hours = co_await std::move(reading);
    if (!self || !flow())
        co_return;
    // Incomplete hours are replaced as a whole by those of the kind, not merged with them.
    if (!hours.isComplete()) {
        auto asking = flow()->businessKind();
        const QString kind = co_await std::move(asking);
        if (!self)
            co_return;
        hours = defaultHoursFor(kind);
    }
    _hours = hours;
    _editor->setHours(hours);
}

QCoro::Task<bool> SetupHoursState::save() {
    // Hours that were not loaded and hours without a day get the same sentence, and nothing is
    // sent.
    if (!_hours || _hours->days.isEmpty()) {
        const QString w = flow() ? flow()->wording() : QStringLiteral("en");
        co_return fail(detailText(w, "Choose the days you open.", "روزهایی را که باز هستید انتخاب کنید."));
    }
    auto saving = saveHours(flowApi(), *_hours);
    co_await std::move(saving);
    co_return true;
}

SetupPhotosState::SetupPhotosState(QObject* parent)
    : SetupLoadingBodyState(parent) {
    followFlow(this);
}

// Empty both before the profile is read and when it has no logo.
QString SetupPhotosState::logo() const {
    return _profile && _profile->logo ? *_profile->logo : QString();
}

QString SetupPhotosState::cover() const {
    return _profile && _profile->cover ? *_profile->cover : QString();
}

// Empty until the flow has an overview with an address.
QString SetupPhotosState::pictureBase() const {
    if (!flow() || !flow()->overview())
        return {};
    return flow()->overview()->address.value_or(QString());
}

QVariantMap SetupPhotosState::words() const {
    const QString w = flow() ? flow()->wording() : QStringLiteral("en");
    return {
        {QStringLiteral("logo"), detailText(w, "Logo", "لوگو")},
        {QStringLiteral("cover"), detailText(w, "Cover photo", "عکس کاور")},
        {QStringLiteral("coverNote"),
         detailText(w, "The cover shows at the top of your page: your food, your counter or the outside.",
                    "عکس کاور بالای صفحهٔ شما نشان داده می‌شود: غذا، "
                    "پیشخوان "
                    "یا "
                    "نمای "
                    "بیرون.")},
    };
}

QCoro::Task<void> SetupPhotosState::loadData() {
    const QPointer<SetupPhotosState> self(this);
    auto reading = fetchDetails(flowApi());
    BusinessProfile profile = co_await std::move(reading);
    // Kept only for display: this step has no save() of its own.
    if (self)
        _profile = std::move(profile);
}

} // namespace brenvik

#include "moc_setup_detail_steps.cpp"
