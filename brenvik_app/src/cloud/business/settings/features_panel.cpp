/*
 * Loads the features a business can offer, words them for display and switches them on or off
 * through the engine. BusinessFeature makes the calls and turns their JSON answers into lists,
 * while FeaturesPanelState keeps the last good list, the error and the marks for loading and
 * saving. The view calls start() once, then retry() or toggle(), and reads everything again when
 * listeners are notified. The panel can be deleted during a wait, so its coroutines check that it
 * still exists before they touch its members again.
 */
#include "brenvik_app/src/cloud/business/settings/features_panel.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/run_showing_error.h"

#include <QLoggingCategory>
#include <QVariantMap>

#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(featuresPanelLog, "brenvik.business.settings.features")

QString featureTextOf(const Json& value) {
    // A string is taken as it is because dump() would put quotes around it; other values use their
    // JSON form, so the number 7 becomes "7".
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    return platform::toQString(value.dump());
}

// Gives null for a null engine or an object of another type.
harlune::ui::AppModel* featureModelOf(QObject* engine) {
    return qobject_cast<harlune::ui::AppModel*>(engine);
}

} // namespace

// Reads leniently: an answer that is not an array gives an empty list, and entries that are not
// objects are skipped. For example, [{"id": 7, "on": 1}, "x"] gives one feature with id and title
// "7", no description, and switched off.
QList<BusinessFeature> BusinessFeature::listFrom(const Json& answer) {
    QList<BusinessFeature> features;
    if (!answer.is_array())
        return features;
    for (const Json& entry : answer) {
        if (!entry.is_object())
            continue;
        BusinessFeature feature;
        const Json id = entry.value("id", Json());
        feature.id = id.is_null() ? QString() : featureTextOf(id);
        const auto title = entry.find("title");
        // A missing or null title falls back to the id, so the row still has a name; an empty
        // string counts as a title and is kept.
        feature.title = title == entry.end() || title->is_null() ? feature.id : featureTextOf(*title);
        const auto line = entry.find("line");
        feature.description = line == entry.end() || line->is_null() ? QString() : featureTextOf(*line);
        // Comparing with JSON true accepts nothing else, so 1, "true" or a missing value means
        // off, where converting to bool would throw.
        feature.on = entry.value("on", Json()) == Json(true);
        features.append(std::move(feature));
    }
    return features;
}

QCoro::Task<QList<BusinessFeature>> BusinessFeature::fetch(RpcBusinessApi api) {
    auto task = api.call(QStringLiteral("business.features"));
    const Json answer = co_await std::move(task);
    co_return listFrom(answer);
}

// The answer is read as the full list after the change, just as in fetch(). The id is taken by
// value so that it outlives the caller during the wait.
QCoro::Task<QList<BusinessFeature>> BusinessFeature::save(RpcBusinessApi api, QString id, bool on) {
    auto task =
        api.call(QStringLiteral("business.setFeature"), Json{{"id", platform::toStdString(id)}, {"on", on}});
    const Json answer = co_await std::move(task);
    co_return listFrom(answer);
}

// Returns the title and then the line below it. The three ids known here have their own text in
// both languages; any other feature shows the engine's text whatever the wording.
QPair<QString, QString> BusinessFeature::words(const BusinessFeature& feature, const QString& wording) {
    if (feature.id == u"collection")
        return {
            inWording(wording, QStringLiteral("سفارش برای تحویل حضوری"), QStringLiteral("Orders to collect")),
            inWording(wording,
                      QStringLiteral("مشتریان سفارش می‌دهند و خودشان تحویل "
                                     "می‌گیرند."),
                      QStringLiteral("Customers order and pick it up."))};
    if (feature.id == u"delivery")
        return {inWording(wording, QStringLiteral("ارسال"), QStringLiteral("Delivery")),
                inWording(wording,
                          QStringLiteral("سفارش‌ها را به مشتریان می‌رسانید."),
                          QStringLiteral("You bring orders to customers."))};
    if (feature.id == u"booking")
        return {inWording(wording, QStringLiteral("رزرو میز"), QStringLiteral("Table bookings")),
                inWording(wording, QStringLiteral("مشتریان میز رزرو می‌کنند."),
                          QStringLiteral("Customers book a table."))};
    return {feature.title, feature.description};
}

FeaturesPanelState::FeaturesPanelState(QObject* parent)
    : platform::Notifier(parent) {}

// Only stores the engine. Nothing is loaded here, so an engine set after start() is not asked for
// its features until retry().
void FeaturesPanelState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    notifyListeners();
}

void FeaturesPanelState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

// Empty until a load has succeeded. Texts are worked out on each read, which is why setWording()
// only has to notify. The key for "delivery" is "feature-delivery".
QVariantList FeaturesPanelState::rows() const {
    QVariantList rows;
    if (!_features)
        return rows;
    for (const BusinessFeature& feature : *_features) {
        const auto [title, line] = BusinessFeature::words(feature, _wording);
        rows.append(QVariantMap{{QStringLiteral("id"), feature.id},
                                {QStringLiteral("key"), QStringLiteral("feature-") + feature.id},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("line"), line},
                                {QStringLiteral("on"), feature.on}});
    }
    return rows;
}

QString FeaturesPanelState::title() const {
    return inWording(_wording, QStringLiteral("امکانات"), QStringLiteral("Features"));
}

QString FeaturesPanelState::intro() const {
    return inWording(
        _wording,
        QStringLiteral(
            "فقط آنچه ارائه می‌دهید در اپ، وب‌سایت و برنویک فود "
            "نشان "
            "داده "
            "می‌شود.") +
            QStringLiteral(" هر وقت لازم شد موارد بیشتری اضافه کنید."),
        QStringLiteral("Only what you offer shows in your app, website and Brenvik Food. Add more "
                       "whenever you need it."));
}

QString FeaturesPanelState::loadingLabel() const {
    return inWording(_wording, QStringLiteral("در حال بارگذاری"), QStringLiteral("Loading"));
}

// Works once per panel, even if that load fails; after that only retry() loads again.
void FeaturesPanelState::start() {
    if (_started)
        return;
    _started = true;
    QCoro::connect(load(), this, [] {});
}

// load() sets _loading before its first wait, so a second press while one load is running is
// ignored.
void FeaturesPanelState::retry() {
    if (_loading)
        return;
    QCoro::connect(load(), this, [] {});
}

QString FeaturesPanelState::retryLabel() const {
    return inWording(_wording, QStringLiteral("دوباره امتحان کنید"), QStringLiteral("Try again"));
}

QCoro::Task<void> FeaturesPanelState::load() {
    const QPointer<FeaturesPanelState> self(this);
    _loading = true;
    // The old error goes as soon as a new attempt begins, so it is not shown beside the loading
    // state.
    _error.clear();
    notifyListeners();
    std::optional<QList<BusinessFeature>> loadedFeatures;
    std::exception_ptr failure;
    try {
        auto task = BusinessFeature::fetch(RpcBusinessApi(featureModelOf(_engine)));
        loadedFeatures = co_await std::move(task);
    } catch (...) {
        // The failure is kept for later so that the check for a deleted panel comes first on both
        // paths.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _loading = false;
    if (failure) {
        // Shown with "Try again" rather than hiding the panel, so the switches can still be reached.
        _error = engineFailureText(failure);
        qCInfo(featuresPanelLog) << "the features did not load";
    } else {
        // Only a successful load replaces the list, so a failed retry leaves the earlier rows in
        // place.
        _features = std::move(loadedFeatures);
    }
    notifyListeners();
}

// Returns without waiting for the result. The stored state changes only when the engine has
// answered, so a refused or failed switch leaves the row as it was.
void FeaturesPanelState::toggle(QQuickItem* context, const QString& id, bool on) {
    QCoro::connect(switching(context, id, on), this, [] {});
}

QCoro::Task<void> FeaturesPanelState::switching(QQuickItem* context, QString id, bool on) {
    // One switch at a time, and none before the features have loaded.
    if (!_saving.isEmpty() || !_features)
        co_return;
    const QPointer<FeaturesPanelState> self(this);
    // The item can disappear while the question is open or the save is running, so the failure
    // message gets a guarded pointer.
    const QPointer<QQuickItem> shownFrom(context);
    const QString wording = _wording;
    // Only switching off asks first. If the id is not in the list, the question shows the id
    // itself as the title.
    if (!on) {
        QString shownTitle = id;
        for (const BusinessFeature& feature : std::as_const(*_features)) {
            if (feature.id == id)
                shownTitle = BusinessFeature::words(feature, wording).first;
        }
        ConfirmOptions options;
        options.yesKey = QStringLiteral("feature-off-") + id;
        const QString persianBody =
            QStringLiteral(
                "از اپ، وب‌سایت و برنویک فود شما حذف می‌شود.") +
            QStringLiteral(" آنچه الان دارید نگه داشته می‌شود:") +
            QStringLiteral(" هر وقت خواستید دوباره روشنش کنید.");
        const QString englishBody = QStringLiteral("It leaves your app, website and Brenvik Food. What you "
                                                   "have now is kept: turn it on again any time.");
        // The English title is put in lower case to fit the sentence, so "Table bookings" gives
        // "Turn off table bookings?".
        auto asking = askConfirm(
            context, inWording(wording, persianBody, englishBody),
            inWording(wording, shownTitle + QStringLiteral(" خاموش شود؟"),
                      QStringLiteral("Turn off ") + shownTitle.toLower() + QStringLiteral("?")),
            inWording(wording, QStringLiteral("خاموش شود"), QStringLiteral("Turn off")), std::move(options));
        const bool agreed = co_await std::move(asking);
        // _saving is still empty while the question is open, so another switch may have started
        // meanwhile and must be checked for again. The panel's existence is tested before _saving
        // because that reads a member.
        if (!agreed || !self || !_saving.isEmpty())
            co_return;
    }
    // Set after the answer, so a declined question leaves nothing to undo. There is no wait
    // between the check and this line, so two switches cannot both get through.
    _saving = id;
    notifyListeners();
    harlune::ui::AppModel* model = featureModelOf(_engine);
    // The failure handler captures guarded pointers and not the panel, so it can still run after
    // the panel has been deleted.
    auto saving = platform::runReportingFailure(
        BusinessFeature::save(RpcBusinessApi(model), id, on),
        [shownFrom, model = QPointer<harlune::ui::AppModel>(model)](std::exception_ptr failure) {
            showOutcome(shownFrom, model.data(), engineFailureText(failure));
        });
    std::optional<QList<BusinessFeature>> answer = co_await std::move(saving);
    if (!self)
        co_return;
    // Cleared after success and failure alike; otherwise the check at the top would refuse every
    // later switch.
    _saving.clear();
    if (answer)
        _features = std::move(*answer);
    notifyListeners();
    // Moving the list out leaves the optional itself set, so this test still means success. The
    // signal comes last, when the new list is already in place.
    if (answer)
        emit changeSaved();
}

} // namespace brenvik

#include "moc_features_panel.cpp"
