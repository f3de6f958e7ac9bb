/*
 * Keeps the state behind the details page: it loads the profile and hours once, fills the editable
 * fields, and saves one panel at a time. Text lives in the controllers, while language and hours
 * are plain members, and `changed` tells the view to read everything again. Loading and saving are
 * coroutines that can outlast the screen, so they watch it through a QPointer. The engine has to
 * be set before load() or save(), as each takes its link at the start.
 */
#include "brenvik_app/src/cloud/business/details/details_screen.h"

#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/details/details_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(detailsLog, "brenvik.business.details")

Json optionalNumber(std::optional<double> value) {
    // A missing coordinate is sent as null and not left out, so the engine is told that there is
    // none.
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

DetailsScreenState::DetailsScreenState(QObject* parent)
    : QObject(parent)
    , _name(new harlune::ui::TextController(this))
    , _phone(new harlune::ui::TextController(this))
    , _email(new harlune::ui::TextController(this))
    , _about(new harlune::ui::TextController(this))
    , _cuisine(new harlune::ui::TextController(this))
    , _companyName(new harlune::ui::TextController(this))
    , _spot(new harlune::ui::AddressSpot(this))
    , _hoursEditor(new HoursEditorState(this)) {
    // The editor reports edited hours here and gets them back through setHours, so the copy that
    // is saved and the one on show stay the same.
    _hoursEditor->setHandler([this](const OpeningHours& hours) {
        _hours = hours;
        _hoursEditor->setHours(hours);
        emit changed();
    });
    // Only these two texts have a counter that must follow the typing; edits in the other fields
    // do not emit `changed`.
    connect(_about, &harlune::ui::TextController::textChanged, this, &DetailsScreenState::changed);
    connect(_companyName, &harlune::ui::TextController::textChanged, this, &DetailsScreenState::changed);
}

void DetailsScreenState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    emit engineChanged();
}

void DetailsScreenState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    _hoursEditor->setWording(wording);
    emit changed();
}

void DetailsScreenState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit changed();
}

void DetailsScreenState::setPictureBase(const QString& base) {
    if (_pictureBase == base)
        return;
    _pictureBase = base;
    emit changed();
}

RpcBusinessApi DetailsScreenState::api() const {
    // An engine that is unset or of another type gives a null model here, so callers need no check
    // of their own.
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

QString DetailsScreenState::state() const {
    // The error is tested first, so a failed load shows as "error" and not as an endless
    // "loading".
    if (_loadError)
        return QStringLiteral("error");
    return _profile ? QStringLiteral("ready") : QStringLiteral("loading");
}

// Gives the code only if the engine lists it, otherwise the empty value of "Automatic". With "fr"
// stored and only "en" and "fa" listed the choice shows as automatic, yet a save still sends "fr"
// until the user chooses.
QString DetailsScreenState::languageChoice() const {
    if (_profile)
        for (const auto& [code, name] : _profile->languages)
            if (code == _language)
                return _language;
    return {};
}

QVariantList DetailsScreenState::languageItems() const {
    QVariantList items;
    // With no languages to offer the list stays empty, instead of holding "Automatic" alone.
    if (!_profile || _profile->languages.isEmpty())
        return items;
    items.append(QVariantMap{
        {QStringLiteral("value"), QString()},
        {QStringLiteral("label"), detailsWord(_wording, QStringLiteral("Automatic (from your texts)"))}});
    for (const auto& [code, name] : _profile->languages)
        items.append(QVariantMap{{QStringLiteral("value"), code}, {QStringLiteral("label"), name}});
    return items;
}

QString DetailsScreenState::counter(int length, int limit) const {
    // A length of 12 and a limit of 80 give "12/80", which persianIsolate then fits to the
    // wording.
    return persianIsolate(_wording, QStringLiteral("%1/%2").arg(length).arg(limit));
}

QString DetailsScreenState::aboutCounter() const {
    // The size counts UTF-16 units, so most emoji count as two or more.
    return counter(int(_about->text().size()), aboutLimit);
}

QString DetailsScreenState::companyCounter() const {
    return counter(int(_companyName->text().size()), companyLimit);
}

QVariantMap DetailsScreenState::words() const {
    // The English text is also what detailsWord is asked for, so changing a phrase here changes
    // the lookup. It is read as UTF-8 because of the curly apostrophe.
    static const QList<QPair<const char*, const char*>> names{
        {"title", "Details and hours"},
        {"loading", "Loading"},
        {"business", "Your business"},
        {"name", "Name"},
        {"phone", "Phone"},
        {"email", "Email (optional)"},
        {"about", "A line about you"},
        {"language", "Website language"},
        {"languageHelp", "Its buttons and messages. Your own texts and menu stay as you wrote them."},
        {"company", "Company name"},
        {"companyLabel", "Saved legal company name"},
        {"cuisine", "Cuisine"},
        {"cuisineLabel", "Cuisine or speciality"},
        {"place", "Where you are"},
        {"hours", "When you’re open"},
        {"pictures", "Logo and cover"},
        {"logo", "Logo"},
        {"cover", "Cover photo"}};
    QVariantMap words;
    for (const auto& [name, english] : names)
        words.insert(QString::fromLatin1(name), detailsWord(_wording, QString::fromUtf8(english)));
    return words;
}

QVariantMap DetailsScreenState::saveLabels() const {
    QVariantMap labels;
    // These keys must match the ones _save() accepts; a new panel needs both.
    for (const char* key : {"details", "company-name", "cuisine", "place", "hours"})
        labels.insert(QString::fromLatin1(key), _saving.label(_wording, QString::fromLatin1(key)));
    return labels;
}

void DetailsScreenState::load() {
    // Later calls do nothing, so a view that asks again cannot overwrite what the user has typed.
    if (_loadStarted)
        return;
    _loadStarted = true;
    QCoro::connect(_load(), this, [] {});
}

QCoro::Task<void> DetailsScreenState::_load() {
    QPointer<DetailsScreenState> self(this);
    const RpcBusinessApi front = api();
    try {
        // Hours are asked for once the details are in, and no field is touched until both have
        // arrived. If either read fails, the fields stay as they were.
        auto readingDetails = fetchDetails(front);
        BusinessProfile profile = co_await std::move(readingDetails);
        auto readingHours = fetchHours(front);
        OpeningHours hours = co_await std::move(readingHours);
        // The screen may have been deleted during the waits, so this comes before any member is
        // used.
        if (!self)
            co_return;
        _name->setText(profile.name);
        _companyName->setText(profile.companyName);
        _cuisine->setText(profile.cuisine);
        _phone->setText(profile.phone);
        _email->setText(profile.email);
        _about->setText(profile.about);
        _spot->address()->setText(profile.address);
        _spot->set(profile.lat, profile.lng);
        _language = profile.language;
        // Hours the engine holds only in part are offered as every day 11:00-22:00.
        _hours = hours.isComplete() ? hours : OpeningHours::everyDay();
        _hoursEditor->setHours(_hours);
        // Set last, so state() turns "ready" only when the fields are filled; text changes emitted
        // above still find it "loading".
        _profile = std::move(profile);
    } catch (...) {
        // A read can also fail after the screen has gone, so the error path needs the same check.
        if (!self)
            co_return;
        _loadError = failureSentence(std::current_exception());
        qCInfo(detailsLog) << "details did not load";
    }
    emit changed();
}

void DetailsScreenState::chooseLanguage(const QString& code) {
    if (_language == code)
        return;
    _language = code;
    emit changed();
}

void DetailsScreenState::save(const QString& key) {
    QCoro::connect(_save(key), this, [] {});
}

QCoro::Task<void> DetailsScreenState::_save(QString key) {
    // One _saving serves all panels, so while one is being saved a request for another is dropped,
    // not queued. Nothing can be saved before the profile has loaded.
    if (!_profile || _saving.busy())
        co_return;
    const RpcBusinessApi front = api();
    // Holds the request without starting it: the call is made only when PanelSaving::run invokes
    // this. The lambdas carry copies and do not touch the screen.
    std::function<QCoro::Task<void>()> action;
    // Each panel sends its own fields only, taken now: typing during the save changes nothing sent.
    if (key == u"details") {
        Json details{{"name", _name->text().toStdString()},
                     {"phone", _phone->text().toStdString()},
                     {"email", _email->text().toStdString()},
                     {"about", _about->text().toStdString()},
                     {"language", _language.toStdString()}};
        action = [front, details] { return saveDetails(front, details); };
    } else if (key == u"company-name") {
        Json details{{"company_name", _companyName->text().toStdString()}};
        action = [front, details] { return saveDetails(front, details); };
    } else if (key == u"cuisine") {
        Json details{{"cuisine", _cuisine->text().toStdString()}};
        action = [front, details] { return saveDetails(front, details); };
    } else if (key == u"place") {
        Json details{{"address", _spot->address()->text().toStdString()},
                     {"lat", optionalNumber(_spot->lat())},
                     {"lng", optionalNumber(_spot->lng())}};
        action = [front, details] { return saveDetails(front, details); };
    } else if (key == u"hours") {
        // Copied, because the editor's handler may replace _hours while the save is running.
        const OpeningHours hours = _hours;
        action = [front, hours] { return saveHours(front, hours); };
    } else {
        // An unknown key ends here, before any saving state is touched.
        co_return;
    }
    QPointer<DetailsScreenState> self(this);
    // Passed along with the bare pointer to _saving, which lives inside this object, so run() can
    // tell whether the screen still exists.
    const QPointer<QObject> owner(this);
    auto notify = [self] {
        if (self)
            emit self->changed();
    };
    // Named first: g++ 12 releases a temporary made inside a co_await operand twice.
    auto saving =
        PanelSaving::run(owner, &_saving, key, _context, _wording, std::move(action), std::move(notify));
    // No member is used after this wait, so no further check of the screen is needed; keep it that
    // way or test `self` first.
    co_await std::move(saving);
}

} // namespace brenvik

#include "moc_details_screen.cpp"
