/*
 * Turns one request for today's figures into the map of tiles the view shows. Each setter and each
 * request outcome changes a field and then calls rebuild, which gathers the fields into Inputs and
 * leaves the layout to the static buildView. Nothing is asked for until start or retry runs; from
 * then on a changed model asks again. Every load gets a number, and an answer is kept only if its
 * number is still the latest.
 */
#include "brenvik_app/src/cloud/pages/home/home_today.h"

#include "brenvik_app/src/cloud/pages/home/home_today_texts.h"

#include <QLoggingCategory>

#include <exception>
#include <memory>

namespace brenvik {

// Named rather than anonymous: the folder's files share unity batches.
namespace today_card {

Q_LOGGING_CATEGORY(todayLog, "brenvik.cloud.pages.home.today")

constexpr qreal kGap = 12;

QVariantMap tile(const QString& key, const QString& icon, const QString& title, const QString& value,
                 bool busy, const QString& wording) {
    // A busy tile is built without figures, so its title already holds the dash: the busy label
    // reads "Loading Calls today: –".
    return QVariantMap{
        {QStringLiteral("key"), key},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("title"), title},
        {QStringLiteral("value"), value},
        {QStringLiteral("busy"), busy},
        {QStringLiteral("busyLabel"), today_texts::word(wording, QStringLiteral("loading")) + title}};
}

} // namespace today_card

HomeTodayState::HomeTodayState(QObject* parent)
    : QObject(parent) {
    rebuild();
}

// The cast gives null for an object that is not an AppModel, so such an object clears the model
// just as null does.
void HomeTodayState::setModelObject(QObject* model) {
    auto* appModel = qobject_cast<harlune::ui::AppModel*>(model);
    if (_model == appModel)
        return;
    _model = appModel;
    // Another engine: whatever the earlier one answered is not this one's.
    if (_started)
        load();
    else
        rebuild();
}

void HomeTodayState::setExtras(harlune::ui::UiExtras* extras) {
    if (_extras == extras)
        return;
    _extras = extras;
    rebuild();
}

void HomeTodayState::setLineReady(bool ready) {
    if (_lineReady == ready)
        return;
    _lineReady = ready;
    rebuild();
}

void HomeTodayState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    rebuild();
}

void HomeTodayState::setAvailableWidth(qreal width) {
    // qFuzzyCompare compares relative to the size of its arguments and is no use against 0, which
    // is the starting width; adding 1 to both sides makes 0 comparable.
    if (qFuzzyCompare(_width + 1, width + 1))
        return;
    _width = width;
    rebuild();
}

int HomeTodayState::tilesPerRow(qreal width) {
    if (width >= 900)
        return 4;
    if (width >= 560)
        return 2;
    return 1;
}

// The gaps lie only between tiles: 600 gives two tiles of (600 − 12) / 2 = 294, 900 gives four of
// (900 − 36) / 4 = 216. A negative width ends at 0.
qreal HomeTodayState::tileWidth(qreal width) {
    const int perRow = tilesPerRow(width);
    return qMax<qreal>(0, (width - today_card::kGap * (perRow - 1)) / perRow);
}

// Works from its inputs alone, without the object's state. The order of the blocks below is the
// order of the tiles.
QVariantMap HomeTodayState::buildView(const Inputs& in) {
    const QString& wording = in.wording;
    const bool waiting = in.phase == Phase::waiting;
    // Figures count only in the answered phase; while waiting or after a failure every part below
    // sees none.
    const Today* today = in.phase == Phase::answered && in.today ? &*in.today : nullptr;
    QVariantList tiles;
    if (in.callsAllowed) {
        if (in.lineReady) {
            const std::optional<Today::Calls> calls = today ? today->calls : std::nullopt;
            tiles.append(today_card::tile(QStringLiteral("home-today-calls"), QStringLiteral("call"),
                                          today_texts::callsTitle(wording, calls),
                                          today_texts::callsValue(wording, calls), waiting, wording));
        } else {
            // Without a line the tile asks for the set-up whatever the answer holds, so call
            // figures are not shown even when they came.
            tiles.append(today_card::tile(QStringLiteral("home-today-calls"), QStringLiteral("call"),
                                          today_texts::word(wording, QStringLiteral("calls")),
                                          today_texts::word(wording, QStringLiteral("setUpLine")), waiting,
                                          wording));
        }
    }
    const std::optional<Today::Orders> orders = today ? today->orders : std::nullopt;
    // While waiting, the orders tile stands as a busy placeholder; an answer without order figures
    // then removes it. Bookings and messages get no placeholder, so they are built only from an
    // answer and are not busy.
    if (orders || waiting)
        tiles.append(today_card::tile(QStringLiteral("home-today-orders"), QStringLiteral("receipt_long"),
                                      today_texts::ordersTitle(wording, orders),
                                      today_texts::ordersValue(wording, orders), waiting, wording));
    if (today && today->bookings)
        tiles.append(today_card::tile(QStringLiteral("home-today-bookings"), QStringLiteral("event"),
                                      today_texts::bookingsTitle(wording, *today->bookings),
                                      today_texts::bookingsValue(wording, *today->bookings), false, wording));
    if (today && today->messages && in.chatAllowed)
        tiles.append(
            today_card::tile(QStringLiteral("home-today-messages"), QStringLiteral("chat_bubble_outline"),
                             today_texts::messagesTitle(wording, *today->messages),
                             today_texts::word(wording, QStringLiteral("messagesText")), false, wording));

    // After a failure there are no figures, so at most the calls tile was built; it is dropped as
    // well and the view has the unavailable text and the retry label to show.
    const bool unavailable = in.phase == Phase::failed && tiles.size() < 2;
    return QVariantMap{
        {QStringLiteral("unavailable"), unavailable},
        {QStringLiteral("tiles"), unavailable ? QVariantList() : tiles},
        {QStringLiteral("perRow"), tilesPerRow(in.width)},
        {QStringLiteral("tileWidth"), tileWidth(in.width)},
        {QStringLiteral("gap"), today_card::kGap},
        {QStringLiteral("unavailableText"), today_texts::word(wording, QStringLiteral("unavailable"))},
        {QStringLiteral("retryLabel"), today_texts::word(wording, QStringLiteral("tryAgain"))},
    };
}

void HomeTodayState::start() {
    if (_started)
        return;
    _started = true;
    load();
}

// Marks the card as started too, so a later change of model asks again even if start was not
// called.
void HomeTodayState::retry() {
    _started = true;
    load();
}

void HomeTodayState::load() {
    // Raising the number first makes every request still running stale: if request 1 is open when
    // retry starts request 2, the answer to 1 finds 1 != 2 and is dropped.
    const quint64 current = ++_loads;
    // The waiting state must be set before _load is called: a QCoro task runs at once up to its
    // first wait, so a request that fails immediately has already set its outcome when the call
    // returns.
    _phase = Phase::waiting;
    _today.reset();
    rebuild();
    try {
        QCoro::connect(_load(current, _model), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(today_card::todayLog) << "today's figures not asked for:" << failure.what();
        _phase = Phase::failed;
        rebuild();
    }
}

QCoro::Task<void> HomeTodayState::_load(quint64 load, QPointer<harlune::ui::AppModel> model) {
    // The object can be destroyed while the request is open; after the wait no member may be
    // touched until this pointer has been checked.
    QPointer<HomeTodayState> self = this;
    std::optional<Today> answer;
    try {
        // Lives in the coroutine's frame until the answer has arrived or the request has thrown.
        const std::unique_ptr<TodayApi> api = TodayApi::make(model.data());
        auto task = api->today();
        answer = co_await std::move(task);
    } catch (const std::exception& failure) {
        qCInfo(today_card::todayLog) << "today's figures did not come:" << failure.what();
    }
    // Only the latest request's answer is shown, and only while the card is.
    if (!self || load != _loads)
        co_return;
    // An exception caught above leaves the answer empty, which is what makes the phase failed.
    _phase = answer ? Phase::answered : Phase::failed;
    _today = std::move(answer);
    rebuild();
}

// The keys are those buildView gives its tiles and must change together with them. Orders and
// bookings share the management page; an unknown key does nothing.
void HomeTodayState::open(const QString& key) {
    try {
        if (!_model)
            return;
        if (key == u"home-today-calls")
            _model->showPage(harlune::ui::PageId::calls);
        else if (key == u"home-today-orders" || key == u"home-today-bookings")
            _model->showPage(harlune::ui::PageId::management);
        else if (key == u"home-today-messages")
            _model->showPage(harlune::ui::PageId::chat);
    } catch (const std::exception& failure) {
        qCWarning(today_card::todayLog) << "page not opened:" << failure.what();
    }
}

void HomeTodayState::rebuild() {
    Inputs inputs;
    inputs.phase = _phase;
    inputs.today = _today;
    inputs.lineReady = _lineReady;
    // Both gates are asked anew at each rebuild, so setExtras needs no copy of their answers.
    inputs.callsAllowed = harlune::ui::uiAllows(_extras, QStringLiteral("page.calls"));
    inputs.chatAllowed = harlune::ui::uiAllows(_extras, QStringLiteral("page.chat"));
    inputs.width = _width;
    inputs.wording = _wording;
    _view = buildView(inputs);
    // The one notify signal of all the properties, so it also announces the value a setter has
    // just stored.
    emit viewChanged();
}

} // namespace brenvik

#include "moc_home_today.cpp"
