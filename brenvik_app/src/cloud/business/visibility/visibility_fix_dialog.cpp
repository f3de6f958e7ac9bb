/*
 * Keeps the state of a dialog that takes one recommendation through filling in, previewing and
 * publishing a fix. open() builds the state, starts the suggestions, shows the QML view and
 * returns whether the fix was published. The fix action decides which input is used and what is
 * sent, `_preview` tells the filling step from the publishing step, and `_result` is set once and
 * ends the dialog. Requests run as coroutines that hold a QPointer and test it again after
 * waiting, since the dialog may be gone by then. Preview and publish go through guarded(), which
 * lets one of them run at a time.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_fix_dialog.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"
#include "brenvik_app/src/cloud/business/hub/operations/recommendation_actions.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_fix_copy.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QUrl>

#include <stdexcept>

namespace brenvik {

namespace {

// A preview the dialog can show and publish.
bool fixPreviewUsable(const Json& answer) {
    // The order matters: value() throws on anything but an object, and the constant operator[]
    // must not be used with an absent key, so is_object() and contains() come first.
    return answer.is_object() && answer.value("before", Json()).is_object() &&
           answer.value("after", Json()).is_object() && answer.contains("review_id") &&
           !answer["review_id"].is_null();
}

QString fixTimeDigits(int number) {
    // Pads to two places with a zero, so 9 becomes "09".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

// A recommendation that is not an object and menu items that are not an array are replaced by
// empty ones, so later code can search and loop without testing the type. `_fixAction` is read
// from `_recommendation`, not from the moved parameter, and so relies on that member being
// declared before it.
VisibilityFixDialog::VisibilityFixDialog(QString tenant, qint64 siteId, Json recommendation, Json menuItems,
                                         QObject* parent)
    : SessionView(parent)
    , _tenant(std::move(tenant))
    , _siteId(siteId)
    , _recommendation(recommendation.is_object() ? std::move(recommendation) : Json::object())
    , _menuItems(menuItems.is_array() ? std::move(menuItems) : Json::array())
    , _fixAction(platform::fields::textForm(platform::fields::member(_recommendation, "fix_action"))) {
    for (const Json& item : _menuItems) {
        if (!item.is_object())
            continue;
        const QString id = platform::fields::textForm(platform::fields::member(item, "item_id"));
        // Items without an id are left out, and of two items with the same id the first one
        // counts.
        if (id.isEmpty() || _descriptions.contains(id))
            continue;
        // The list keeps the order of the report, which the hash of descriptions does not.
        _itemIds.append(id);
        _descriptions.insert(id, platform::fields::textForm(platform::fields::member(item, "description")));
    }
}

VisibilityFixDialog::~VisibilityFixDialog() = default;

std::shared_ptr<const AppLocalizations> VisibilityFixDialog::localizations() const {
    return visibilityFixWording(wording(), this);
}

QString VisibilityFixDialog::say(const char* name) const {
    return localizations()->word(QLatin1String(name));
}

QString VisibilityFixDialog::editor() const {
    if (_fixAction == u"enable_website")
        return QStringLiteral("website");
    if (_fixAction == u"fill_hours")
        return QStringLiteral("hours");
    if (_fixAction == u"menu_descriptions")
        return QStringLiteral("menu");
    // Covers the fixes with a single text and also any fix action not known here.
    return QStringLiteral("value");
}

QString VisibilityFixDialog::title() const {
    // Tested first, because the preview step has the same title for all fix actions.
    if (_preview)
        return say("visFixCheckTitle");
    if (_fixAction == u"fill_about")
        return say("visFixAddDescription");
    return platform::fields::textForm(platform::fields::member(_recommendation, "problem"));
}

QString VisibilityFixDialog::primaryLabel() const {
    // Uses the same test as primary(), so the label always names what the button will do.
    return say(_preview ? "visFixPublish" : "visFixPreview");
}

QString VisibilityFixDialog::valueLabel() const {
    return VisibilityFixCopy::fieldLabel(*localizations(), detailKey(), _menuItems);
}

// The limit is in UTF-16 units; setValue() cuts at it and valueCounter() shows it, so both follow
// a change made here.
int VisibilityFixDialog::valueLimit() const {
    if (_fixAction == u"fill_about")
        return 1500;
    if (_fixAction == u"fill_cuisine")
        return 200;
    if (_fixAction == u"fill_phone")
        return 40;
    return 300;
}

QString VisibilityFixDialog::valueCounter() const {
    if (!localizations()->isPersian())
        return {};
    // size() counts the same units that left() cuts by in setValue(), so the counter cannot pass
    // the limit. A character outside the basic plane, such as most emoji, counts as two.
    return persianCounter(int(_value.size()), valueLimit());
}

QVariantList VisibilityFixDialog::periods() const {
    QVariantList shown;
    for (const Hours& period : _periods) {
        // Seven flags in day order, with index 0 for day 1, so a period on days 1 and 3 gives
        // true, false, true and then four times false.
        QVariantList days;
        for (int day = 1; day <= 7; ++day)
            days.append(period.days.count(day) > 0);
        shown.append(QVariantMap{{QStringLiteral("days"), days},
                                 {QStringLiteral("opens"), period.opens},
                                 {QStringLiteral("closes"), period.closes}});
    }
    return shown;
}

QStringList VisibilityFixDialog::dayNames() const {
    QStringList names;
    // weekdayName() is given a definite wording here. When the view has none, it is taken from the
    // localisation in force, and Persian then means the variant with Persian digits.
    const QString shown = wording().isEmpty() ? (localizations()->isPersian() ? QStringLiteral("faDigits")
                                                                              : QStringLiteral("en"))
                                              : wording();
    for (int day = 1; day <= 7; ++day)
        names.append(GoogleHoursText::weekdayName(shown, day));
    return names;
}

QVariantList VisibilityFixDialog::menuRows() const {
    const bool persian = localizations()->isPersian();
    QVariantList rows;
    for (const QString& id : _itemIds) {
        const QString description = _descriptions.value(id);
        QString name;
        // Takes the first item with this id, the same one whose description the constructor kept.
        // Ids are compared in text form on both sides.
        for (const Json& item : _menuItems) {
            if (item.is_object() &&
                platform::fields::textForm(platform::fields::member(item, "item_id")) == id) {
                name = platform::fields::textForm(platform::fields::member(item, "name"));
                break;
            }
        }
        rows.append(
            QVariantMap{{QStringLiteral("id"), id},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("chosen"), _chosen.contains(id)},
                        {QStringLiteral("description"), description},
                        {QStringLiteral("counter"),
                         persian ? persianCounter(int(description.size()), kMaxDescription) : QString()}});
    }
    return rows;
}

QVariantList VisibilityFixDialog::previewRows() const {
    QVariantList rows;
    if (!_preview)
        return rows;
    // Held in a local for the whole loop, so the references passed on below stay valid.
    const std::shared_ptr<const AppLocalizations> wording = localizations();
    // Both keys are sure to exist, because review() stores only an answer that passed
    // fixPreviewUsable().
    const Json& before = (*_preview)["before"];
    // The rows follow "after": a detail found only in "before" gets no row.
    for (const auto& [key, after] : (*_preview)["after"].items()) {
        const auto was = before.find(key);
        // A detail with no earlier value is passed as null and reads as not set.
        const QString beforeText =
            VisibilityFixCopy::valueText(*wording, was == before.end() ? Json() : *was);
        rows.append(QVariantMap{
            {QStringLiteral("label"),
             VisibilityFixCopy::fieldLabel(*wording, QString::fromStdString(key), _menuItems)},
            {QStringLiteral("before"),
             wording->text(QStringLiteral("before"), {{QStringLiteral("x"), beforeText}})},
            {QStringLiteral("after"),
             wording->text(QStringLiteral("after"),
                           {{QStringLiteral("x"), VisibilityFixCopy::valueText(*wording, after)}})}});
    }
    return rows;
}

QVariantMap VisibilityFixDialog::words() const {
    QVariantMap words;
    // A new fixed text for the view has to be added to this list as well as to the wordings.
    for (const char* name :
         {"visFixEnableWebsiteText", "visFixHoursText", "visFixOpens", "visFixCloses", "visFixRemovePeriod",
          "visFixAddPeriod", "visFixMenuText", "visFixNoMenuItems", "visFixDescriptionField",
          "visFixPreviewIntro", "visFixPreviewOutro", "visFixEdit", "visFixCancel"})
        words.insert(QLatin1String(name), say(name));
    return words;
}

Json VisibilityFixDialog::previewBody() const {
    // The site id is always sent. A fix action that takes no input, such as "enable_website",
    // sends nothing else.
    Json body{{"app_id", _siteId}};
    if (_fixAction == u"menu_descriptions") {
        Json items = Json::array();
        // Only chosen items go out, in the order in which they were chosen.
        for (const QString& id : _chosen)
            items.push_back(
                Json{{"item_id", id.toStdString()}, {"description", _descriptions.value(id).toStdString()}});
        body["items"] = std::move(items);
    } else if (_fixAction == u"fill_hours") {
        Json periods = Json::array();
        for (const Hours& period : _periods) {
            Json days = Json::array();
            // The set is sorted, so days go out in rising order whatever order they were ticked
            // in.
            for (int day : period.days)
                days.push_back(day);
            periods.push_back(Json{{"days", days},
                                   {"opens", period.opens.toStdString()},
                                   {"closes", period.closes.toStdString()}});
        }
        body["value"] = std::move(periods);
    } else if (_fixAction.startsWith(u"fill_")) {
        // Sent as typed: the service judges the value.
        body["value"] = _value.toStdString();
    }
    return body;
}

QString VisibilityFixDialog::path(const char* action) const {
    const std::optional<QString> made = recommendationPath(_tenant, _recommendation, QLatin1String(action));
    // Thrown inside the coroutines that call this: loadSuggestions() logs it, and guarded() turns
    // it into the error text for the step.
    if (!made)
        throw std::runtime_error("The recommendation has no usable id.");
    return *made;
}

void VisibilityFixDialog::start() {
    // The other fix actions have no suggestions to load and start with what the constructor set.
    if (_fixAction == u"fill_about" || _fixAction == u"fill_cuisine" || _fixAction == u"menu_descriptions")
        platform::startGuarded(this, loadSuggestions(QPointer<VisibilityFixDialog>(this)));
}

QCoro::Task<void> VisibilityFixDialog::loadSuggestions(QPointer<VisibilityFixDialog> self) {
    // The state before the request is remembered, so that after the wait anything changed in the
    // meantime can be told apart and left alone.
    const QString rememberedValue = self->_value;
    const QHash<QString, QString> rememberedDescriptions = self->_descriptions;
    // While this is set, setValue() and setDescription() note what the user touches. That also
    // catches a text that was changed and then typed back, which a comparison with the remembered
    // one would miss.
    self->_watching = true;
    self->_valueEdited = false;
    self->_editedItems.clear();
    // Stays an empty object when the request fails or the answer has no usable "after", and
    // applySuggestions() then changes nothing.
    Json after = Json::object();
    try {
        CloudSession* session = self->session();
        if (!session)
            throw std::runtime_error("No session.");
        RequestOptions options;
        options.body = Json{{"app_id", self->_siteId}};
        auto asking =
            session->api().send(QByteArrayLiteral("POST"), self->path("suggest"), std::move(options));
        const Json answer = co_await std::move(asking);
        const auto found = answer.find("after");
        if (found != answer.end() && found->is_object())
            after = *found;
    } catch (const std::exception& failure) {
        // A suggestion is a help, never a hindrance: a failed one changes nothing.
        qCDebug(visibilityFixesLog) << "suggestions failed:" << failure.what();
    }
    // The first test after the wait that touches the object: it may have been destroyed, or the
    // dialog may already have its answer.
    if (!self || self->_result)
        co_return;
    // Suggestions that arrive during a running action or over a shown preview are dropped;
    // otherwise the fields would no longer match what the preview was made from.
    if (!self->_preview && !self->_busy)
        self->applySuggestions(after, rememberedValue, rememberedDescriptions);
    self->_watching = false;
    emit self->changed();
}

void VisibilityFixDialog::applySuggestions(const Json& after, const QString& rememberedValue,
                                           const QHash<QString, QString>& rememberedDescriptions) {
    if (_fixAction == u"menu_descriptions") {
        for (const auto& [key, suggestion] : after.items()) {
            const QString raw = QString::fromStdString(key);
            // Accepts the key with or without its prefix, so "item:42" and "42" both mean item 42.
            const QString id = raw.startsWith(u"item:") ? raw.mid(5) : raw;
            // Passes over ids not in the menu, items touched during the wait, and descriptions
            // that no longer equal the remembered ones.
            if (!_descriptions.contains(id) || _editedItems.contains(id) ||
                _descriptions.value(id) != rememberedDescriptions.value(id))
                continue;
            // An item with a suggestion becomes chosen, so it is part of the next preview unless
            // the user takes it out. The test keeps an id from being listed twice.
            if (!_chosen.contains(id))
                _chosen.append(id);
            _descriptions.insert(id, platform::fields::textForm(suggestion));
        }
        return;
    }
    // A suggestion only fills a value that was empty at the start and was not touched since; text
    // already there is never replaced.
    if (_valueEdited || !rememberedValue.isEmpty() || _value != rememberedValue)
        return;
    const auto suggestion = after.find(detailKey().toStdString());
    if (suggestion != after.end() && suggestion->is_string())
        _value = QString::fromStdString(suggestion->get<std::string>());
}

void VisibilityFixDialog::setValue(const QString& given) {
    // Cut before the comparison, so typing past the limit counts as no change.
    const QString text = given.left(valueLimit());
    // An equal text emits nothing, which keeps a view that writes back what it just read from
    // going round in circles.
    if (text == _value)
        return;
    _value = text;
    if (_watching)
        _valueEdited = true;
    emit changed();
}

void VisibilityFixDialog::toggleDay(int period, int day) {
    // The view passes plain integers, so the index is checked here before it is used on the
    // vector.
    if (_busy || period < 0 || period >= int(_periods.size()) || day < 1 || day > 7)
        return;
    std::set<int>& days = _periods[std::size_t(period)].days;
    // erase() returns how many entries it removed: 1 means the day was set and is now off, 0 means
    // it was off and has to be added.
    if (!days.erase(day))
        days.insert(day);
    emit changed();
}

QVariantMap VisibilityFixDialog::pickTime(int period, bool opens) const {
    // The picker starts at 9:00 for opening and 17:00 for closing when the period has no readable
    // time.
    int hour = opens ? 9 : 17;
    int minute = 0;
    if (period >= 0 && period < int(_periods.size())) {
        const QString& text =
            opens ? _periods[std::size_t(period)].opens : _periods[std::size_t(period)].closes;
        const QStringList parts = text.split(u':');
        bool hourRead = false;
        bool minuteRead = false;
        const int givenHour = parts.size() == 2 ? parts[0].toInt(&hourRead) : 0;
        const int givenMinute = parts.size() == 2 ? parts[1].toInt(&minuteRead) : 0;
        // Both parts must be numbers, or the defaults stay together: "08:30" gives 8 and 30, while
        // an empty text splits into one part and gives the default.
        if (hourRead && minuteRead) {
            hour = givenHour;
            minute = givenMinute;
        }
    }
    return {{QStringLiteral("hour"), hour}, {QStringLiteral("minute"), minute}};
}

void VisibilityFixDialog::chooseTime(int period, bool opens, int hour, int minute) {
    if (_busy || _result || period < 0 || period >= int(_periods.size()) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return;
    // The bracketed choice below yields the member itself, not a copy, so the assignment changes
    // the period. Hour 9 and minute 5 are stored as "09:05", the form that pickTime() reads and
    // previewBody() sends.
    Hours& changedPeriod = _periods[std::size_t(period)];
    (opens ? changedPeriod.opens : changedPeriod.closes) = fixTimeDigits(hour) + u':' + fixTimeDigits(minute);
    emit changed();
}

void VisibilityFixDialog::addPeriod() {
    if (!canAddPeriod())
        return;
    _periods.push_back(Hours{});
    emit changed();
}

void VisibilityFixDialog::removePeriod(int period) {
    // canRemovePeriod() says whether a period may go at all, and the range test whether this one
    // exists. Periods after it move down by one index.
    if (!canRemovePeriod() || period < 0 || period >= int(_periods.size()))
        return;
    _periods.erase(_periods.begin() + period);
    emit changed();
}

void VisibilityFixDialog::setChosen(const QString& itemId, bool chosen) {
    // Also returns when the item is already in the wanted state, so an id is in `_chosen` at most
    // once and previewBody() sends it once.
    if (_busy || !_descriptions.contains(itemId) || _chosen.contains(itemId) == chosen)
        return;
    if (chosen)
        _chosen.append(itemId);
    else
        _chosen.removeAll(itemId);
    emit changed();
}

void VisibilityFixDialog::setDescription(const QString& itemId, const QString& given) {
    const QString text = given.left(kMaxDescription);
    // An unknown id stops here; without this the insert below would create a description for an
    // item that is not in the menu.
    if (!_descriptions.contains(itemId) || _descriptions.value(itemId) == text)
        return;
    _descriptions.insert(itemId, text);
    if (_watching)
        _editedItems.insert(itemId);
    emit changed();
}

void VisibilityFixDialog::guarded(Action action) {
    // A second press while a request is running is ignored, so the same fix is not sent twice at
    // once.
    if (_busy)
        return;
    // Set before the work starts, so the change signal already shows the dialog as busy and
    // without its old error.
    _busy = true;
    _error.clear();
    emit changed();
    // The lambda captures nothing on purpose: coroutine parameters are kept in the coroutine's
    // frame, while captures would belong to a temporary that is gone after the first suspension.
    platform::startGuarded(this, [](QPointer<VisibilityFixDialog> self, Action work) -> QCoro::Task<void> {
        QString failed;
        bool didFail = false;
        try {
            co_await work(self);
        } catch (const ApiException& refusal) {
            // A refusal by the service brings its own message for the user. Other exceptions are
            // only logged and leave the text empty.
            didFail = true;
            failed = refusal.message();
        } catch (const std::exception& failure) {
            didFail = true;
            qCWarning(visibilityFixesLog) << "fix action failed:" << failure.what();
        }
        if (!self)
            co_return;
        // Also used when the service gave an empty message. A stored preview means that the failed
        // step was publishing, because review() stores one only at its very end.
        if (didFail && failed.isEmpty())
            failed = self->say(self->_preview ? "visFixPublishFailed" : "visFixPreviewFailed");
        if (didFail)
            self->_error = failed;
        // Reached after success and failure alike, so the dialog cannot stay busy while it lives.
        self->_busy = false;
        emit self->changed();
    }(QPointer<VisibilityFixDialog>(this), std::move(action)));
}

QCoro::Task<void> VisibilityFixDialog::review(QPointer<VisibilityFixDialog> self) {
    CloudSession* session = self->session();
    if (!session)
        throw std::runtime_error("No session.");
    RequestOptions options;
    options.body = self->previewBody();
    auto sending = session->api().send(QByteArrayLiteral("POST"), self->path("preview"), std::move(options));
    const Json answer = co_await std::move(sending);
    // An answer that comes after the dialog was closed is dropped.
    if (!self || self->_result)
        co_return;
    if (!fixPreviewUsable(answer))
        throw std::runtime_error("The preview answer lacks its before, after or review id.");
    // Moves the dialog to the publishing step. No signal is needed here, because guarded() emits
    // one when the work returns.
    self->_preview = answer;
}

QCoro::Task<void> VisibilityFixDialog::publish(QPointer<VisibilityFixDialog> self) {
    CloudSession* session = self->session();
    if (!session || !self->_preview)
        throw std::runtime_error("Nothing to publish.");
    RequestOptions options;
    // The review id goes back exactly as the preview gave it.
    options.body =
        Json{{"app_id", self->_siteId}, {"review_id", (*self->_preview)["review_id"]}, {"confirm", true}};
    auto sending = session->api().send(QByteArrayLiteral("POST"), self->path("apply"), std::move(options));
    // A failed request throws from here, so finish() is not reached. The dialog stays open with
    // its preview, and the user can publish again.
    co_await std::move(sending);
    if (self && !self->_result)
        self->finish(true);
}

void VisibilityFixDialog::primary() {
    if (_result)
        return;
    guarded(_preview ? Action(&VisibilityFixDialog::publish) : Action(&VisibilityFixDialog::review));
}

void VisibilityFixDialog::edit() {
    if (_busy || !_preview)
        return;
    // Only the preview is dropped; the value, periods and descriptions stay as they were entered.
    _preview.reset();
    emit changed();
}

void VisibilityFixDialog::cancel() {
    // Does nothing while a request is running, so this button cannot report "not published" while
    // a publish is under way.
    if (_busy)
        return;
    finish(false);
}

void VisibilityFixDialog::dismissed() {
    // Only records the answer and emits nothing. A result that finish() has set is kept.
    if (!_result)
        _result = false;
}

void VisibilityFixDialog::finish(bool published) {
    if (_result)
        return;
    // Set before the signals, so a slot that closes the dialog and so leads to dismissed() already
    // finds the answer in place.
    _result = published;
    emit changed();
    emit answered(published);
}

QCoro::Task<bool> VisibilityFixDialog::open(QQuickItem* context, QPointer<CloudSession> session,
                                            QString tenant, qint64 siteId, Json recommendation,
                                            Json menuItems) {
    const QString wording = wordingAt(context);
    // The state lives as long as the dialog shows; the dialog closes itself on the answer.
    auto* state =
        new VisibilityFixDialog(std::move(tenant), siteId, std::move(recommendation), std::move(menuItems));
    // The dialog may take the state with it when it closes, so the result is read through this
    // guard and not through the raw pointer.
    const QPointer<VisibilityFixDialog> guard(state);
    state->setSessionObject(session.data());
    state->setWording(wording);
    // Has to follow the session and the wording: loading suggestions asks for the session right
    // away and would give up without one.
    state->start();
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/BusinessPages/VisibilityFixDialog.qml")),
        std::move(properties), state);
    co_await std::move(showing);
    bool published = false;
    if (guard) {
        // A dialog that closed without an answer counts as not published, as does a state that is
        // already gone.
        published = guard->result().value_or(false);
    }
    co_return published;
}

} // namespace brenvik

#include "moc_visibility_fix_dialog.cpp"
