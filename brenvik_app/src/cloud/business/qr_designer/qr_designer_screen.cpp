/*
 * Keeps one QR card design and the answers it was built from, and turns each edit into a checked
 * preview, an export, a save or a request for new backgrounds. An edit changes the design at once
 * and restarts a debounce timer; when it fires, a run asks for the cards, loads their pictures and
 * hands both to applyCards, which rebuilds the drawings the views read. The run functions are
 * static coroutines that hold the object through a QPointer and check it after an await before
 * touching it. A generation counter decides which preview run may still write its result. Export
 * needs a finished preview whose scan check passed, so edits, saves and new previews clear that
 * flag first.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_screen.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/qr_designer/customise.h"
#include "brenvik_app/src/cloud/business/qr_designer/preview.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_export.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_view.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_words.h"
#include "brenvik_app/src/cloud/business/qr_designer/styles.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_remote_ui/services/engine_rpc.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(qrDesignerLog, "brenvik.business.qr")

namespace fields = platform::fields;

// The parameters are taken by value because they must outlive the caller's strings while the
// question is open.
QCoro::Task<bool> qrAskOver(QPointer<QQuickItem> context, QString title, QString body, QString yes,
                            QString no) {
    // With no item left to ask over, the answer counts as a no, so the costed request is not sent.
    if (!context)
        co_return false;
    ConfirmOptions options;
    options.no = no;
    options.yesKey = QStringLiteral("qr-art-confirm");
    auto asking =
        askConfirm(context.data(), std::move(body), std::move(title), std::move(yes), std::move(options));
    co_return co_await std::move(asking);
}

} // namespace

// One named request with everything it needs copied in. A run keeps it in its own coroutine frame,
// so a later change of app or api on the state affects the next request and not this one.
struct QrDesignerState::Call {
    std::shared_ptr<const ManagerExtrasApi> api;
    qint64 app = 0;
    QString name;

    QCoro::Task<Json> operator()(Json params) const {
        // This is a plain function and not a coroutine, so the exception leaves at the call
        // itself. The run functions make that call inside their try blocks, which turns it into
        // the failure message the owner sees.
        if (!api)
            throw ExtrasNotConnected();
        return api->call(name, app, std::move(params));
    }
};

// The loader is shared because each preview run holds its own reference, which lets a run finish
// its await even if this object has gone.
QrDesignerState::QrDesignerState(QObject* parent)
    : QObject(parent)
    , _loader(std::make_shared<QrCardPictureLoader>()) {}

QrDesignerState::~QrDesignerState() {
    close();
}

QObject* QrDesignerState::modelObject() const {
    return _model.data();
}

void QrDesignerState::setModelObject(QObject* model) {
    auto* appModel = qobject_cast<harlune::ui::AppModel*>(model);
    if (appModel == _model)
        return;
    _model = appModel;
    emit changed();
}

void QrDesignerState::setApp(qint64 app) {
    if (app == _app)
        return;
    _app = app;
    emit changed();
}

void QrDesignerState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void QrDesignerState::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    _context = context;
    emit changed();
}

// Replaces what callOf hands out from now on. Requests already under way keep their own shared
// copy, and changed is not emitted because no view value depends on it here.
void QrDesignerState::setApi(std::shared_ptr<const ManagerExtrasApi> api) {
    _api = std::move(api);
}

void QrDesignerState::useTimers(platform::ClockTimers& timers) {
    // The pending handle belongs to the old timers, so it has to be cancelled there before the
    // pointer moves; afterwards timers() would look for it in the wrong place.
    cancelDebounce();
    _timers = &timers;
}

// Timers given through useTimers win. Otherwise a set on the system clock is made at first use and
// kept, so a handle in _debounce is cancelled on the same object that started it.
platform::ClockTimers& QrDesignerState::timers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock(), this);
    return *_ownTimers;
}

void QrDesignerState::cancelDebounce() {
    if (_debounce)
        timers().cancel(*_debounce);
    _debounce.reset();
}

// ---- what the views show

QVariantList QrDesignerState::whichItems() const {
    // The values built here are what chooseWhich stores and a preview sends as "which": "menu",
    // "collection", "all" or a table's number as text.
    QVariantList items;
    const auto add = [&items](const QString& value, const QString& label) {
        items.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    };
    add(QStringLiteral("menu"), qrWord(_wording, "Menu"));
    const Json studio = _studio.value_or(Json::object());
    if (fields::has(studio, "collection"))
        add(QStringLiteral("collection"), qrWord(_wording, "Collection"));
    const Json& tables = fields::member(studio, "tables");
    // "All tables" is offered only when at least one table exists, so an empty or absent list
    // leaves just the entries above.
    if (tables.is_array() && !tables.empty()) {
        add(QStringLiteral("all"), qrWord(_wording, "All tables"));
        for (const Json& table : tables) {
            const QString number = fields::textForm(fields::member(table, "number"));
            // The value keeps the number as plain text while only the label goes through the digit
            // conversion. Table 7 is sent as "7" whatever digits its label shows.
            add(number, qrDigitsOf(_wording, qrWord(_wording, "Table ") + number));
        }
    }
    return items;
}

QVariantList QrDesignerState::styleChips() const {
    QVariantList chips = qrStyleChips(_studio.value_or(Json::object()), _design, _wording);
    for (QVariant& chip : chips) {
        // toMap() gives a copy, so the changed map must be written back into the list or the
        // "enabled" entry would be lost.
        QVariantMap map = chip.toMap();
        map.insert(QStringLiteral("enabled"), !_busy);
        chip = map;
    }
    return chips;
}

QVariantList QrDesignerState::swatches() const {
    return qrColourSwatches(QrCustomise::fieldText(_design, "accent"), _wording);
}

QString QrDesignerState::colourName() const {
    return qrColourName(QrCustomise::fieldText(_design, "accent"), _wording);
}

QVariantMap QrDesignerState::customise() const {
    return QrCustomise::rows(_studio.value_or(Json::object()), _design, _busy, _wording);
}

QVariantList QrDesignerState::backgrounds() const {
    return QrCustomise::backgrounds(_studio.value_or(Json::object()), _design, _busy, _wording);
}

QVariantMap QrDesignerState::controllers() const {
    QVariantMap texts;
    for (const auto& [key, text] : _controllers)
        texts.insert(key, text);
    return texts;
}

QVariantMap QrDesignerState::previewPanel() const {
    return QrPreview::panel(int(_cards.size()), _updating, _scanOk, _busy, _wording);
}

QVariantList QrDesignerState::previewCards() const {
    QVariantList shown;
    // applyCards builds drawing i from document i, so the same index is valid in both lists. There
    // can be fewer drawings than documents, which is why the loop is bounded by the drawings.
    for (std::size_t i = 0; i < _drawings.size(); ++i) {
        QrCardPictureRef ref;
        ref.picture = _drawings[i];
        shown.append(QVariantMap{{QStringLiteral("picture"), QVariant::fromValue(ref)},
                                 {QStringLiteral("aspect"), QrPreview::aspectOf(*_docs[i])}});
    }
    return shown;
}

QVariantMap QrDesignerState::words() const {
    QVariantMap words;
    const auto put = [&](const char* name, const char* english) {
        words.insert(QLatin1String(name), qrWord(_wording, english));
    };
    put("title", "QR designer");
    put("tryAgain", "Try again");
    put("chooseStyle", "Choose a style");
    put("styleIntro", "Start with a ready-made style, then make it yours.");
    put("codeToPrint", "Code to print");
    put("brandColour", "Brand colour");
    put("customise", "Customise");
    put("customiseLine", "Words, photos, print size and more");
    put("previewTitle", "Your card preview");
    put("cardHere", "Your card will appear here.");
    put("refresh", "Refresh preview");
    put("pdfPrint", "PDF at print size");
    put("pdfA4", "PDF on A4");
    put("png", "First card as PNG");
    put("downloadNote",
        "Print size is for a print shop. A4 is for printing at home. The PNG is for sharing online.");
    put("save", "Save design for all cards");
    put("saveNote", "Save when you are happy. Previewing does not save your changes.");
    return words;
}

// ---- the owner's actions

void QrDesignerState::start() {
    // Runs once per object. If that first load fails, another start() does nothing and retry() is
    // the way to load again.
    if (_started || _disposed)
        return;
    _started = true;
    _load();
}

void QrDesignerState::retry() {
    if (acting())
        return;
    // _studio is set only once a load has succeeded, so its absence means the load itself must be
    // repeated; with it present, only the preview needs another try.
    if (_studio)
        _preview();
    else
        _load();
}

void QrDesignerState::chooseWhich(const QString& value) {
    if (acting())
        return;
    _which = value;
    _schedulePreview();
}

void QrDesignerState::chooseStyle(const QString& id) {
    if (acting())
        return;
    // An empty patch means there is nothing to apply for this id, so the design and the current
    // preview are left alone.
    const Json patch = qrStylePatch(id);
    if (!patch.empty())
        _applyStyle(patch);
}

void QrDesignerState::pickColour(const QString& value) {
    if (acting())
        return;
    _applyStyle(Json{{"accent", platform::toStdString(value)}});
}

void QrDesignerState::choose(const QString& designKey, const QString& id) {
    if (acting())
        return;
    _change(designKey, Json(platform::toStdString(id)));
}

void QrDesignerState::openField(const QString& designKey) {
    // A field that is already open keeps its text, so opening it again does not overwrite what was
    // typed.
    if (_disposed || _controllers.count(designKey))
        return;
    _controllers[designKey] = QrCustomise::fieldText(_design, designKey.toUtf8().constData());
    emit changed();
}

void QrDesignerState::editField(const QString& designKey, const QString& text) {
    if (acting())
        return;
    // The text is cut to the field's limit first, so the open field and the design are both fed
    // from the same shortened string. Number fields then store a converted value in the design
    // while the field keeps the text as typed.
    const QString kept = text.left(QrCustomise::maxLength(designKey));
    _controllers[designKey] = kept;
    _change(designKey, QrCustomise::isNumberField(designKey) ? QrCustomise::numberValue(kept)
                                                             : Json(platform::toStdString(kept)));
}

void QrDesignerState::toggle(const QString& designKey, bool on) {
    if (acting())
        return;
    _change(designKey, Json(on));
}

void QrDesignerState::chooseBackground(int index) {
    if (acting() || !_studio)
        return;
    const Json& variations = fields::member(*_studio, "variations");
    if (!variations.is_array())
        return;
    int position = 0;
    for (const Json& variation : variations) {
        if (!variation.is_object())
            continue;
        // The index counts objects only, because other entries are skipped before position moves.
        // With variations null, A, B, index 1 picks B: A is compared at position 0 and B at
        // position 1. An index past the last object changes nothing.
        if (position++ == index) {
            _change(QStringLiteral("art"), fields::member(variation, "art"));
            return;
        }
    }
}

void QrDesignerState::removeBackground() {
    if (acting())
        return;
    // Stores a null under "art" rather than erasing the key, so the next request carries the
    // removal explicitly.
    _change(QStringLiteral("art"), Json());
}

void QrDesignerState::createBackgrounds() {
    if (acting())
        return;
    _art();
}

void QrDesignerState::refresh() {
    if (acting())
        return;
    _preview();
}

void QrDesignerState::exportCards(const QString& kind, QQuickItem* place) {
    // While a preview is pending or running, the cards still belong to the earlier design, so
    // exporting waits for it to end.
    if (acting() || _updating)
        return;
    _export(kind, place);
}

void QrDesignerState::save() {
    if (acting())
        return;
    _save();
}

// Ends the work for good and may be called again, as the destructor does. Raising the generation
// makes a running preview drop its result, and cancelling the timer keeps its callback, which
// captures this object, from firing later. The drawings go before the pictures they share.
void QrDesignerState::close() {
    if (_disposed)
        return;
    _disposed = true;
    ++_generation;
    cancelDebounce();
    _loader->close();
    _controllers.clear();
    _drawings.clear();
    _pictures.reset();
}

// ---- the operations

QrDesignerState::Call QrDesignerState::callOf(const char* name) const {
    // An api set from outside is preferred; otherwise one is made from the current model for this
    // request alone. Having none is not reported here but when the Call is run.
    std::shared_ptr<const ManagerExtrasApi> api = _api;
    if (!api) {
        std::shared_ptr<ManagerExtrasApi> made = ManagerExtrasApi::make(_model.data());
        api = std::move(made);
    }
    return Call{std::move(api), _app, QString::fromLatin1(name)};
}

// Only records the message. Callers emit changed themselves once their other flags are settled, so
// views see the error and the flags together.
void QrDesignerState::fail(const std::exception_ptr& failure) {
    const QString message = platform::failureMessage(failure);
    qCInfo(qrDesignerLog) << "A QR designer call failed:" << message;
    _error = message;
}

void QrDesignerState::endBusy(const std::exception_ptr& failure) {
    if (failure)
        fail(failure);
    _busy = false;
    emit changed();
}

void QrDesignerState::showSnack(const QString& text) {
    showOutcome(_context.data(), _model.data(), text);
    emit snack(text);
}

void QrDesignerState::setControllersFromDesign() {
    // Rereads only the fields that were opened before; it adds no new ones. It is needed wherever
    // the design changes by something other than typing, or open fields would show old text.
    for (auto& [key, text] : _controllers)
        text = QrCustomise::fieldText(_design, key.toUtf8().constData());
}

void QrDesignerState::_load() {
    _busy = true;
    _error.reset();
    emit changed();
    platform::startGuarded(this, runLoad(QPointer<QrDesignerState>(this), callOf("qrStudio")));
}

QCoro::Task<void> QrDesignerState::runLoad(QPointer<QrDesignerState> self, Call call) {
    std::exception_ptr failure;
    try {
        auto calling = call(Json::object());
        Json answer = co_await std::move(calling);
        if (!shown(self))
            co_return;
        const Json& design = fields::member(answer, "design");
        if (!design.is_object())
            throw EngineAnswerUnreadable();
        // design refers into answer, so it must be copied before answer is moved into _studio on
        // the next step.
        self->_design = design;
        self->_studio = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!shown(self))
        co_return;
    self->endBusy(failure);
    // After a failed first load there is no studio, so no preview starts and the load's error
    // stays visible; _preview would clear it.
    if (self->_studio)
        self->_preview();
}

void QrDesignerState::_schedulePreview() {
    cancelDebounce();
    // Raised at the edit and not when the timer fires, so an answer for the earlier design that
    // arrives during the delay is already out of date. _updating and _scanOk are set here for the
    // same reason: the shown cards no longer match the design.
    ++_generation;
    _scanOk = false;
    _updating = true;
    _error.reset();
    emit changed();
    _debounce = timers().start(debounceTime, [this] {
        // The timer has fired, so its handle is dropped first; _preview calls cancelDebounce and
        // would otherwise cancel a spent one.
        _debounce.reset();
        _preview();
    });
}

void QrDesignerState::_preview() {
    if (_disposed)
        return;
    cancelDebounce();
    // The number identifies this run. If it is 5 and an edit raises the counter to 6, run 5 finds
    // a mismatch after its next await and stops.
    const quint64 run = ++_generation;
    _updating = true;
    _error.reset();
    _scanOk = false;
    emit changed();
    // The design is copied into the request, so edits made while it is under way do not alter it.
    Json params{{"design", _design},
                {"format", fields::member(_design, "format")},
                {"which", platform::toStdString(_which)},
                {"check", true}};
    const QString origin = fields::textForm(fields::member(_studio.value_or(Json::object()), "origin"));
    platform::startGuarded(this, runPreview(QPointer<QrDesignerState>(this), run, callOf("qrCards"),
                                            std::move(params), _loader, origin));
}

QCoro::Task<void> QrDesignerState::runPreview(QPointer<QrDesignerState> self, quint64 run, Call call,
                                              Json params, std::shared_ptr<QrCardPictureLoader> loader,
                                              QString origin) {
    // An overtaken run leaves without touching _updating or _error, because those now belong to
    // whatever raised the generation.
    const auto current = [&self, run] { return shown(self) && self->_generation == run; };
    std::exception_ptr failure;
    try {
        auto calling = call(std::move(params));
        const Json answer = co_await std::move(calling);
        if (!current())
            co_return;
        const Json& listed = fields::member(answer, "cards");
        if (!listed.is_array())
            throw EngineAnswerUnreadable();
        std::vector<Json> cards;
        std::vector<std::shared_ptr<const Json>> docs;
        for (const Json& card : listed) {
            // One bad entry fails the whole answer before anything is applied, so the cards on
            // screen are never a mix of old and new.
            if (!card.is_object() || !fields::member(card, "doc").is_object())
                throw EngineAnswerUnreadable();
            cards.push_back(card);
            docs.push_back(std::make_shared<const Json>(card["doc"]));
        }
        const QString wording = self->_wording;
        // Held only here: a run that was overtaken frees its pictures when it stops.
        auto loading = QrCardPictureLoader::load(loader, docs, std::move(origin), wording);
        std::shared_ptr<const QrCardImages> images = co_await std::move(loading);
        // Recorded even for an overtaken run, and only weakly, so it does not keep the pictures
        // alive.
        if (self)
            self->_lastLoaded = std::weak_ptr<const QrCardImages>(images);
        if (!current())
            co_return;
        const Json& check = fields::member(answer, "check");
        // Only an explicit true counts. A missing check leaves export refused.
        const bool scanOk = fields::member(check, "ok") == Json(true);
        self->applyCards(std::move(cards), std::move(docs), std::move(images), scanOk);
        if (fields::member(answer, "fixed") == Json(true))
            self->showSnack(qrWord(self->_wording, "The layout was adjusted so the code scans reliably."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current())
        co_return;
    // When the request or the loading fails, the previous cards stay on screen, but _scanOk was
    // cleared at the start of the run, so they cannot be exported.
    if (failure)
        self->fail(failure);
    self->_updating = false;
    emit self->changed();
}

void QrDesignerState::applyCards(std::vector<Json> cards, std::vector<std::shared_ptr<const Json>> docs,
                                 std::shared_ptr<const QrCardImages> pictures, bool scanOk) {
    std::shared_ptr<const QrCardImages> previous = std::move(_pictures);
    _cards = std::move(cards);
    _docs = std::move(docs);
    _pictures = std::move(pictures);
    _scanOk = scanOk;
    _drawings.clear();
    // Only the first shownCards documents get a drawing, while _docs keeps them all for the PDF.
    for (std::size_t i = 0; i < _docs.size() && i < std::size_t(QrPreview::shownCards); ++i)
        _drawings.push_back(std::make_shared<const QrCardPicture>(_docs[i], _pictures, false));
    emit cardsChanged();
    emit changed();
    // The previous drawings went above, so this frees the previous pictures.
    previous.reset();
}

void QrDesignerState::_change(const QString& key, Json value) {
    _design[platform::toStdString(key)] = std::move(value);
    _schedulePreview();
}

void QrDesignerState::_applyStyle(const Json& patch) {
    // Merges key by key: a colour patch holding just "accent" replaces that value and leaves the
    // rest of the design as it was.
    for (const auto& [key, value] : patch.items())
        _design[key] = value;
    setControllersFromDesign();
    _schedulePreview();
}

void QrDesignerState::_art() {
    // Copied by value because value_or returns a temporary that ends with this statement; a
    // reference into it would dangle in the lines below.
    const Json ai = fields::member(_studio.value_or(Json::object()), "ai");
    const QString count = fields::textForm(fields::member(ai, "variations"));
    const QString title = qrWord(_wording, "Create background designs?");
    const QString body =
        qrWordWith(_wording, "This creates {count} designs and costs {price}. Your QR codes stay the same.",
                   {{"count", count}, {"price", QrCustomise::priceText(_studio.value_or(Json::object()))}});
    const Json& wish = fields::member(_design, "wish");
    Json params{{"wish", wish.is_null() ? Json("") : wish}, {"format", fields::member(_design, "format")}};
    Confirm confirm = _confirm;
    if (!confirm) {
        QPointer<QQuickItem> context = _context;
        // The default question captures the context item and not this object, so it stays usable
        // if the state goes away while the dialog is being set up.
        confirm = [context](QString t, QString b, QString y, QString n) {
            return qrAskOver(context, std::move(t), std::move(b), std::move(y), std::move(n));
        };
    }
    platform::startGuarded(this, runArt(QPointer<QrDesignerState>(this), callOf("designQrArt"),
                                        std::move(params), std::move(confirm), title, body,
                                        qrWord(_wording, "Create designs"), qrWord(_wording, "Cancel")));
}

QCoro::Task<void> QrDesignerState::runArt(QPointer<QrDesignerState> self, Call call, Json params,
                                          Confirm confirm, QString title, QString body, QString yes,
                                          QString no) {
    auto asking = confirm(std::move(title), std::move(body), std::move(yes), std::move(no));
    const bool agreed = co_await std::move(asking);
    // _busy is not set while the question is open, so another operation may have started
    // meanwhile; a yes given then is dropped rather than run beside it.
    if (!agreed || !shown(self) || self->_busy)
        co_return;
    self->_busy = true;
    self->_error.reset();
    emit self->changed();
    std::exception_ptr failure;
    try {
        auto calling = call(std::move(params));
        const Json answer = co_await std::move(calling);
        if (!shown(self))
            co_return;
        // Only "variations" is replaced, in a copy that is stored once complete. The rest of the
        // loaded studio, such as its tables and origin, stays.
        Json studio = self->_studio.value_or(Json::object());
        studio["variations"] = fields::member(answer, "variations");
        self->_studio = std::move(studio);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!shown(self))
        co_return;
    self->endBusy(failure);
}

void QrDesignerState::_export(const QString& kind, QQuickItem* place) {
    // applyCards stores cards and documents together, one document per card, so a non-empty _cards
    // also guarantees the first document that the PNG export takes.
    if (!_scanOk || _cards.empty())
        return;
    _busy = true;
    _error.reset();
    emit changed();
    // The documents and pictures are passed as shared references, so the export works on the set
    // that was checked even if the state replaces its own.
    platform::startGuarded(this, runExport(QPointer<QrDesignerState>(this), kind, QPointer<QQuickItem>(place),
                                           _docs, _pictures));
}

QCoro::Task<void> QrDesignerState::runExport(QPointer<QrDesignerState> self, QString kind,
                                             QPointer<QQuickItem> place,
                                             std::vector<std::shared_ptr<const Json>> docs,
                                             std::shared_ptr<const QrCardImages> pictures) {
    // Looked up before anything is awaited, from where the panel stands.
    QObject* from = place ? static_cast<QObject*>(place.data()) : self.data();
    const QPointer<ShareSheet> sheet = ShareSheet::of(from);
    std::exception_ptr failure;
    try {
        QByteArray bytes;
        QString name;
        QString type;
        if (kind == u"png") {
            const auto drawing = std::make_shared<const QrCardPicture>(docs.front(), pictures, false);
            auto rastering = drawing->toPng();
            bytes = co_await std::move(rastering);
            name = QStringLiteral("brenvik-qr-card.png");
            type = QStringLiteral("image/png");
        } else {
            auto making = qrCardsPdf(docs, pictures, kind == u"a4");
            bytes = co_await std::move(making);
            name = QStringLiteral("brenvik-qr-cards.pdf");
            type = QStringLiteral("application/pdf");
        }
        if (!shown(self))
            co_return;
        // The place may have been hidden or destroyed while the file was being made. Then the
        // bytes are dropped and the export ends without an error.
        if (place && place->window() && place->isVisible() && sheet) {
            std::optional<QString> refused;
            // Catches the sheet's own reason if it reports one during shareFile. The handler
            // writes to a local variable, so the connection is removed right after the call,
            // before that variable goes out of scope.
            const QMetaObject::Connection watch = QObject::connect(
                sheet.data(), &ShareSheet::failed, [&refused](const QString& message) { refused = message; });
            const bool shared = sheet->shareFile(bytes, name, place.data(), type);
            QObject::disconnect(watch);
            // The sheet's reason is shown when there is one, otherwise the general "Try again"
            // wording. The throw lands in the catch below and so reaches endBusy like other
            // failures.
            if (!shared)
                throw platform::UserError(refused.value_or(qrWord(self->_wording, "Try again")));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!shown(self))
        co_return;
    self->endBusy(failure);
}

void QrDesignerState::_save() {
    cancelDebounce();
    // Stops a running preview from replacing the cards during the save. That run will no longer
    // clear _updating, so it is cleared by hand below.
    ++_generation;
    _busy = true;
    _updating = false;
    _scanOk = false;
    _error.reset();
    emit changed();
    platform::startGuarded(
        this, runSave(QPointer<QrDesignerState>(this), callOf("saveQrDesign"), Json{{"design", _design}}));
}

QCoro::Task<void> QrDesignerState::runSave(QPointer<QrDesignerState> self, Call call, Json params) {
    std::exception_ptr failure;
    bool saved = false;
    try {
        auto calling = call(std::move(params));
        const Json answer = co_await std::move(calling);
        if (!shown(self))
            co_return;
        const Json& design = fields::member(answer, "design");
        if (!design.is_object())
            throw EngineAnswerUnreadable();
        // The design in the answer becomes the current one, even where it differs from what was
        // sent, so the open fields are reread from it.
        self->_design = design;
        self->_scanOk = false;
        self->setControllersFromDesign();
        saved = true;
        self->showSnack(qrWord(self->_wording, "QR design saved for your cards."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!shown(self))
        co_return;
    self->endBusy(failure);
    // Comes after endBusy and only on success: _schedulePreview clears _error, which would wipe
    // the message of a failed save. The new preview also restores the scan result that export
    // needs.
    if (saved)
        self->_schedulePreview();
}

} // namespace brenvik

#include "moc_qr_designer_screen.cpp"
