/*
 * Shows the offers last fetched from the engine and lets each be switched on or off. The first
 * engine starts a load, and a switch change sends the whole offer and then loads again, so the
 * list is replaced by fetched answers and not patched locally. Offers being changed are tracked by
 * id in _busy, which lets different rows be saved side by side. Changes of state end in rebuild(),
 * which publishes one map for the page. Editor pages receive their offer from here as JSON text,
 * the form OfferEditorState::setOfferText() takes.
 */
#include "brenvik_app/src/cloud/business/hub/offers_screen.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/business_offer_words.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

OffersScreenState::OffersScreenState(QObject* parent)
    : QObject(parent) {
    rebuild();
}

void OffersScreenState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    // Only the step from no engine to one starts a load; replacing a live engine by another does
    // not. The pointer is weak, so it counts as empty again once the old engine is destroyed, and
    // the next one set loads.
    const bool first = !_engine;
    _engine = engine;
    emit engineChanged();
    if (first && _engine)
        load();
}

// Only the words change, so the view is rebuilt from the offers already held, without asking the
// engine again.
void OffersScreenState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
    rebuild();
}

EngineRpc OffersScreenState::rpc() const {
    // The cast gives null when no engine is set or the object is of another type.
    return EngineRpc(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

void OffersScreenState::load() {
    platform::startGuarded(this, _load());
}

QCoro::Task<void> OffersScreenState::_load() {
    const QPointer<OffersScreenState> self(this);
    // Each load remembers its own number. If load 2 starts while load 1 is waiting, load 1 comes
    // back with 1 against a counter of 2 and its answer, or its failure, is dropped.
    const int number = ++_loads;
    std::optional<OffersView> loaded;
    std::optional<QString> failed;
    // Failures are caught here and kept as a sentence for the page, so the outcome is handled
    // after the check below whether the call succeeded or threw.
    try {
        auto asking = loadOffers(rpc());
        loaded = co_await std::move(asking);
    } catch (...) {
        failed = failureSentence(std::current_exception());
    }
    // A later load is under way: its answer is the one to show.
    if (!self || number != _loads)
        co_return;
    if (loaded) {
        _offers = std::move(loaded);
        _loadError.reset();
    } else {
        // Offers from an earlier load are kept, but buildView() looks at the error first, so the
        // page shows the error until a later load succeeds.
        _loadError = failed;
    }
    rebuild();
}

// Ignored until offers have loaded, and while the same offer is still being changed.
void OffersScreenState::toggle(const QString& id, bool on) {
    if (_busy.contains(id) || !_offers)
        return;
    platform::startGuarded(this, _toggle(id, on));
}

// The id is taken by value because the coroutine still needs it after its waits, when the caller's
// string may be gone.
QCoro::Task<void> OffersScreenState::_toggle(QString id, bool on) {
    if (_busy.contains(id) || !_offers)
        co_return;
    // Stays null when no offer has this id, and the object test below then ends the call before
    // anything is marked busy.
    Json offer;
    for (const OfferInfo& known : _offers->offers) {
        if (known.id() == id)
            offer = known.json;
    }
    if (!offer.is_object())
        co_return;
    // Changes a copy with all its other keys intact. The list itself keeps the old state until the
    // reload brings the new one.
    offer["active"] = on;
    const QPointer<OffersScreenState> self(this);
    // Marked before the first wait, so a second tap on the same switch is refused straight away.
    _busy.insert(id);
    rebuild();
    // May be called after the screen has gone, hence the weak pointer. An empty text clears the
    // previous message.
    auto report = [self](std::optional<QString> text) {
        if (!self)
            return;
        self->_actionError = std::move(text);
        self->rebuild();
    };
    auto saving = runReported<OfferInfo>(report, saveOffer(rpc(), std::move(offer)));
    // The result is not looked at: after success or failure alike the reload shows what the engine
    // really holds, so a refused change puts the switch back.
    co_await std::move(saving);
    if (!self)
        co_return;
    auto reloading = _load();
    co_await std::move(reloading);
    if (!self)
        co_return;
    // Released only after the reload, otherwise the row would be usable for a moment with its old
    // state still showing.
    _busy.remove(id);
    rebuild();
}

QString OffersScreenState::offerJson(const QString& id) const {
    if (!_offers)
        return {};
    for (const OfferInfo& offer : _offers->offers) {
        if (offer.id() == id)
            return platform::dumpJsonQ(offer.json);
    }
    return {};
}

QString OffersScreenState::newOfferJson(int index) const {
    if (!_offers)
        return {};
    // The blank offer, 10 percent off, also serves for an index outside the templates, not just
    // for -1.
    Json offer = Json{{"kind", "percent"}, {"value", 10}};
    if (index >= 0 && index < static_cast<int>(_offers->templates.size()))
        offer = _offers->templates[static_cast<std::size_t>(index)].offer;
    // The title is put into the current wording here because the editor takes it over as the text
    // of its title field.
    if (offer.contains("title") && offer["title"].is_string())
        offer["title"] = platform::toStdString(templateName(_wording, platform::stringOf(offer["title"])));
    // Overrides any id the template carries. The editor reads the empty id as a new offer: it
    // offers no delete and saves with a null id.
    offer["id"] = "";
    return platform::dumpJsonQ(offer);
}

QString OffersScreenState::loyaltyJson() const {
    return _offers ? platform::dumpJsonQ(_offers->loyalty.json) : QStringLiteral("{}");
}

QString OffersScreenState::currency() const {
    return _offers ? _offers->currency : QStringLiteral("£");
}

// Publishes only a real difference, so callers may rebuild freely without making the page's
// bindings run again.
void OffersScreenState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap OffersScreenState::buildView() const {
    const QString& w = _wording;
    const auto word = [&w](const char* english) { return offerWord(w, QString::fromUtf8(english)); };
    QVariantMap view{{QStringLiteral("retry"), word("Retry")},
                     {QStringLiteral("newTitle"), word("New offer")},
                     {QStringLiteral("changeTitle"), word("Change the offer")},
                     {QStringLiteral("pointsTitle"), word("Points")}};
    // The error and loading maps end here with only the common titles and their state, so the page
    // must look at "state" before it reads the keys of the ready view.
    if (_loadError) {
        view.insert(QStringLiteral("state"), QStringLiteral("error"));
        view.insert(QStringLiteral("loadError"), *_loadError);
        return view;
    }
    if (!_offers) {
        view.insert(QStringLiteral("state"), QStringLiteral("loading"));
        return view;
    }
    const bool spans = w == QStringLiteral("faDigits");
    const QString separator = QLatin1Char(' ') + listSeparatorOf(w) + QLatin1Char(' ');
    QVariantList offers;
    for (const OfferInfo& offer : _offers->offers) {
        const QString id = offer.id();
        QStringList parts;
        // The parts keep a fixed order: the busy note, the code or the note that none is needed,
        // then the last day.
        if (_busy.contains(id))
            parts << word("Saving…");
        const QString code = offer.code();
        if (!code.isEmpty())
            parts << word("Code ") + (spans ? latinSpan(code) : code);
        else
            parts << word("Applied by itself");
        // An end date that is present but empty is treated as no end date.
        if (const std::optional<QString> ends = offer.ends(); ends && !ends->isEmpty())
            parts << word("until ") + *ends;
        QString subtitle = parts.join(separator);
        // The digits are converted once over the joined line, so the code must already have been
        // wrapped by latinSpan() when it was added above.
        if (spans)
            subtitle = persianDigits(subtitle);
        offers << QVariantMap{{QStringLiteral("id"), id},
                              {QStringLiteral("key"), QStringLiteral("offer-") + id},
                              {QStringLiteral("switchKey"), QStringLiteral("offer-on-") + id},
                              {QStringLiteral("title"), offerTitle(w, offer)},
                              {QStringLiteral("subtitle"), subtitle},
                              {QStringLiteral("on"), offer.active()},
                              {QStringLiteral("busy"), _busy.contains(id)}};
    }
    QVariantList templates;
    // The index is what the page hands back to newOfferJson(), so the rows must keep the order of
    // the templates. The key uses the untranslated name and so stays the same when the wording
    // changes.
    for (std::size_t at = 0; at < _offers->templates.size(); ++at) {
        const QString name = _offers->templates[at].name;
        templates << QVariantMap{{QStringLiteral("index"), static_cast<int>(at)},
                                 {QStringLiteral("key"), QStringLiteral("template-") + name},
                                 {QStringLiteral("name"), templateName(w, name)}};
    }
    const LoyaltyInfo& loyalty = _offers->loyalty;
    view.insert(QStringLiteral("state"), QStringLiteral("ready"));
    view.insert(
        QStringLiteral("intro"),
        word("Discounts and codes for your customers, in the Brenvik Food app and on your website. You pay "
             "for them out of the order: Brenvik never adds to them."));
    // A failed switch change is shown beside the list, unlike a load error, which replaces it.
    view.insert(QStringLiteral("actionError"), _actionError.value_or(QString()));
    view.insert(QStringLiteral("sectionTitle"), word("Offers"));
    view.insert(QStringLiteral("newLabel"), word("New offer"));
    view.insert(QStringLiteral("emptyTitle"), word("No offers yet"));
    view.insert(
        QStringLiteral("emptyText"),
        orderLineWords(w, word("Start from a ready-made one: 10% off a first app order, free delivery "
                               "over £20…")));
    view.insert(QStringLiteral("offers"), offers);
    view.insert(QStringLiteral("templates"), templates);
    view.insert(QStringLiteral("startFrom"), word("Start from"));
    view.insert(QStringLiteral("blank"), word("A blank offer"));
    view.insert(QStringLiteral("pointsLabel"), word("Points"));
    view.insert(QStringLiteral("pointsLine"),
                loyalty.on()
                    ? word("On: ") + loyaltySummary(w, loyalty) + QLatin1Char('.')
                    : word("Off. Customers can collect points on every order and get money off later."));
    view.insert(QStringLiteral("pointsButton"), loyalty.on() ? word("Change") : word("Set up"));
    return view;
}

} // namespace brenvik

#include "moc_offers_screen.cpp"
