/*
 * Runs the page where an owner changes an app by chat: it opens a draft, applies typed requests,
 * voice notes and photos to it, and ends by publishing or discarding it. The page's actions start
 * coroutines through run(), which await the engine behind AppModel and store the answers in _app,
 * _draft and _allowance. The getters derive their values from that state, and the changed signal
 * tells the page to read them again. _pending, _busy, _listening and _transcribing keep steps from
 * overlapping. The page may be gone after an await, so the coroutines check a QPointer before they
 * touch members again.
 */
#include "harlune_ui/ui/modify/modify_page_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/modify/modify_logic.h"
#include "harlune_ui/ui/modify/modify_words.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>

#include <exception>
#include <utility>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(modifyLog, "harlune.ui.modify")

QString textOf(const std::exception& error) {
    // A UserError carries a message meant for the owner; other exceptions have only what().
    if (const auto* user = dynamic_cast<const platform::UserError*>(&error))
        return user->message();
    return QString::fromUtf8(error.what());
}

} // namespace

ModifyPageModel::ModifyPageModel(QObject* parent)
    : QObject(parent)
    , _request(std::make_unique<TextController>()) {}

ModifyPageModel::~ModifyPageModel() = default;

QObject* ModifyPageModel::model() const {
    return _model.data();
}

void ModifyPageModel::setModel(QObject* model) {
    // An object of another type casts to null and so clears the model. Setting the same model
    // again returns early, which also avoids a second connection.
    auto* next = qobject_cast<AppModel*>(model);
    if (next == _model)
        return;
    // Without this, the previous model would go on triggering changed() on this page.
    if (_model)
        disconnect(_model, nullptr, this, nullptr);
    _model = next;
    // The run state and the engine's progress labels come from the model's own changes.
    if (_model)
        connect(_model, &AppModel::changed, this, &ModifyPageModel::changed);
    emit changed();
}

// Does not load anything: load() takes the id once, so it must be set before start().
void ModifyPageModel::setAppId(qint64 id) {
    if (id == _appId)
        return;
    _appId = id;
    emit changed();
}

QObject* ModifyPageModel::view() const {
    return _view.data();
}

// The view matters beyond display: pickPhoto() gets the QML engine from it.
void ModifyPageModel::setView(QObject* item) {
    auto* view = qobject_cast<QQuickItem*>(item);
    if (view == _view)
        return;
    _view = view;
    emit changed();
}

AppModel* ModifyPageModel::app() const {
    return _model.data();
}

QVariantMap ModifyPageModel::words() {
    namespace w = modify_words;
    // The keys are plain strings that the compiler can't check, so a renamed key must be renamed
    // where it is read too.
    return {{QStringLiteral("deleted"), w::deleted},
            {QStringLiteral("photoQuestion"), w::photoQuestion},
            {QStringLiteral("useAiTitle"), w::useAiTitle},
            {QStringLiteral("useAiSub"), w::useAiSub},
            {QStringLiteral("useHeroTitle"), w::useHeroTitle},
            {QStringLiteral("useHeroSub"), w::useHeroSub},
            {QStringLiteral("useLogoTitle"), w::useLogoTitle},
            {QStringLiteral("useLogoSub"), w::useLogoSub},
            {QStringLiteral("useGalleryTitle"), w::useGalleryTitle},
            {QStringLiteral("useGallerySub"), w::useGallerySub},
            {QStringLiteral("confirmTitle"), w::confirmTitle},
            {QStringLiteral("confirmText"), w::confirmText},
            {QStringLiteral("notYet"), w::notYet},
            {QStringLiteral("makeLive"), w::makeLive},
            {QStringLiteral("discardTitle"), w::discardTitle},
            {QStringLiteral("discardText"), w::discardText},
            {QStringLiteral("keepThem"), w::keepThem},
            {QStringLiteral("throwAway"), w::throwAway},
            {QStringLiteral("backTip"), w::backTip},
            {QStringLiteral("intro"), w::intro},
            {QStringLiteral("decline"), w::decline},
            {QStringLiteral("confirmPublish"), w::confirmPublish},
            {QStringLiteral("askAi"), w::askAi},
            {QStringLiteral("preview"), w::preview},
            {QStringLiteral("greeting"), w::greeting},
            {QStringLiteral("forExample"), w::forExample},
            {QStringLiteral("photoTip"), w::photoTip},
            {QStringLiteral("sendTip"), w::sendTip},
            {QStringLiteral("previewNote"), w::previewNote},
            {QStringLiteral("computer"), w::computer},
            {QStringLiteral("phone"), w::phone},
            {QStringLiteral("openInBrowser"), w::openInBrowser},
            {QStringLiteral("stopped"), w::stopped},
            {QStringLiteral("startApp"), w::startApp}};
}

QStringList ModifyPageModel::examples() {
    return {QStringLiteral("Make it look more luxurious, dark with gold"),
            QStringLiteral("Make a new cover photo of our place at night, warm and inviting"),
            QStringLiteral("Change the slogan to “Your journey starts here”"),
            QStringLiteral("Add a page with our story and photos"),
            QStringLiteral("Bookings should also ask for the passport number"),
            QStringLiteral("Put the contact details at the top of the home page")};
}

QString ModifyPageModel::title() const {
    return _app ? modify_words::titlePrefix + QString::fromStdString(_app->name()) : QString();
}

QString ModifyPageModel::pillText() const {
    // Revision 1 is the first that counts as a change. decline() draws the same line when it
    // decides whether to ask.
    return rev() < 1 ? modify_words::noChanges : modify_words::draftNotLive;
}

QString ModifyPageModel::pillTone() const {
    return rev() < 1 ? QStringLiteral("neutral") : QStringLiteral("amber");
}

QVariantList ModifyPageModel::messages() const {
    QVariantList list;
    if (!_draft)
        return list;
    for (const DraftMessage& message : _draft->chat)
        list.append(QVariantMap{{QStringLiteral("text"), message.text},
                                {QStringLiteral("mine"), message.mine},
                                {QStringLiteral("error"), message.error}});
    return list;
}

bool ModifyPageModel::pendingBubble() const {
    // Before the draft is loaded, an empty chat stands in, so a pending text would get its bubble.
    return _pending && pendingNeedsBubble(_draft ? _draft->chat : std::vector<DraftMessage>{}, *_pending);
}

// True for this page's own request and also while the engine lists the app as being edited, even
// if nothing is pending here.
bool ModifyPageModel::working() const {
    if (_pending)
        return true;
    return _model && _model->apps().editing().count(_appId) > 0;
}

QString ModifyPageModel::workingLabel() const {
    if (_model) {
        // Kept in a local so that find() and end() refer to the same map.
        const auto editing = _model->apps().editing();
        const auto found = editing.find(_appId);
        if (found != editing.end() && !found->second.isEmpty())
            return found->second;
    }
    return modify_words::workingOnIt;
}

// Needs a loaded draft, so the examples don't show while the page is still loading.
bool ModifyPageModel::showExamples() const {
    return _draft && _draft->chat.empty() && !working();
}

QString ModifyPageModel::allowanceText() const {
    // A hosted engine sits on a cloud plan that a bigger one can follow.
    return _allowance ? allowanceLine(*_allowance, _model && _model->isHosted()) : QString();
}

bool ModifyPageModel::running() const {
    return _model && _model->apps().status(_appId) != AppRun::stopped;
}

// Empty until the model, the app and the draft are all there; openInBrowser() then does nothing.
QString ModifyPageModel::previewUrl() const {
    if (!_model || !_app || !_draft)
        return {};
    return _model->apps().previewUrl(*_app, *_draft);
}

QString ModifyPageModel::llmLabel() const {
    return _model ? _model->modelLabel() : QString();
}

QString ModifyPageModel::fieldHint() const {
    if (_listening)
        return modify_words::hintListening;
    if (_transcribing)
        return modify_words::hintTranscribing;
    return modify_words::hintDescribe;
}

QString ModifyPageModel::micTip() const {
    return _listening ? modify_words::micSendTip : modify_words::micSpeakTip;
}

// Never empty: when the chat holds only questions, errors or acknowledgements, the fallback
// sentence is listed instead.
QStringList ModifyPageModel::summary() const {
    const QStringList lines = _draft ? confirmSummary(_draft->chat) : QStringList();
    return lines.isEmpty() ? QStringList{modify_words::confirmFallback} : lines;
}

void ModifyPageModel::setPhonePreview(bool on) {
    if (on == _phonePreview)
        return;
    _phonePreview = on;
    emit changed();
}

void ModifyPageModel::setShowPreview(bool on) {
    if (on == _showPreview)
        return;
    _showPreview = on;
    emit changed();
}

void ModifyPageModel::run(QCoro::Task<void> task) {
    // A step's failure that got past its own handling still reaches the owner as a sentence.
    try {
        // The handler receives failures of the running task, while the catch below sees only what
        // is thrown while starting it and logs that without a toast.
        platform::startGuarded(this, std::move(task), [this](const QString& message) { showText(message); });
    } catch (const std::exception& error) {
        qCWarning(modifyLog) << "a step did not start:" << error.what();
    }
}

void ModifyPageModel::showError(const std::exception& error) {
    showText(textOf(error));
}

// The toast belongs to the model, so without one the text is dropped.
void ModifyPageModel::showText(const QString& text) {
    if (_model)
        _model->toast(text);
}

// ---- Loading ----

void ModifyPageModel::start() {
    if (_started)
        return;
    // Set before the load and not cleared by a failed one, so later calls do nothing.
    _started = true;
    run(load());
}

// Fetches the app, then opens its draft, then asks for the allowance. The id is read before the
// first await, so a later setAppId() can't mix two apps in one load.
QCoro::Task<void> ModifyPageModel::load() {
    QPointer<ModifyPageModel> self(this);
    AppModel* model = app();
    const qint64 id = _appId;
    if (!model) {
        _error = QStringLiteral("The engine is not available.");
        emit changed();
        co_return;
    }
    try {
        auto asking = model->apps().app(id);
        std::optional<BuiltApp> found = co_await std::move(asking);
        if (!self)
            co_return;
        // Checked before startDraft(), so no draft is opened for an app that no longer exists.
        if (!found) {
            _error = modify_words::deleted;
            emit changed();
            co_return;
        }
        auto opening = model->apps().startDraft(id);
        AppDraft draft = co_await std::move(opening);
        if (!self)
            co_return;
        // Both are stored only after both awaits, so a failed draft leaves the page without an app
        // rather than half loaded.
        _app = std::move(found);
        _draft = std::move(draft);
        emit changed();
        emit scrollToEnd();
    } catch (const std::exception& error) {
        if (self) {
            _error = textOf(error);
            emit changed();
        }
        co_return;
    }
    // Comes after the page has its content, and a failure in it does not set _error.
    auto allowance = reloadAllowance();
    co_await std::move(allowance);
}

// Called after loading and again after each request, since a request can change the count. On
// failure the previous count stays.
QCoro::Task<void> ModifyPageModel::reloadAllowance() {
    QPointer<ModifyPageModel> self(this);
    AppModel* model = app();
    if (!model)
        co_return;
    try {
        auto asking = model->apps().aiChanges();
        AiChangeCount count = co_await std::move(asking);
        if (!self)
            co_return;
        _allowance = count;
        emit changed();
    } catch (const std::exception& error) {
        // The line is a hint only: without it the page works the same.
        qCInfo(modifyLog) << "no allowance:" << error.what();
    }
}

void ModifyPageModel::back() {
    // Publishing and discarding emit done() themselves, so leaving is refused while either runs.
    if (_busy)
        return;
    emit done();
}

// ---- Requests ----

void ModifyPageModel::send(const QString& text) {
    // An empty argument means the text in the field; other text is sent without reading the field.
    const QString given = text.isEmpty() ? _request->text() : text;
    run(sendNow(given));
}

// The text is taken by value because the coroutine outlives the call that started it. The request
// is shown as pending, applied to the draft, and then the draft is read back with its new chat.
QCoro::Task<void> ModifyPageModel::sendNow(QString text) {
    QPointer<ModifyPageModel> self(this);
    const QString asked = text.trimmed();
    AppModel* model = app();
    // Checked before the field is cleared, so a refused request leaves the typed text where it is.
    if (asked.isEmpty() || _pending || !model || !_draft)
        co_return;
    const qint64 id = _appId;
    _request->setText(QString());
    // Set before the first await, so a second send is refused from here on and the bubble appears
    // at once.
    _pending = asked;
    emit changed();
    emit scrollToEnd();
    try {
        auto changing = model->apps().changeDraft(id, asked);
        co_await std::move(changing);
        if (self) {
            auto reading = model->apps().draft(id);
            std::optional<AppDraft> next = co_await std::move(reading);
            // If no draft comes back, the one already shown is kept.
            if (self && next)
                _draft = std::move(next);
        }
    } catch (const std::exception& error) {
        if (self) {
            showError(error);
            // The request is not lost: it goes back into the field unless something new was typed there.
            if (_request->text().isEmpty())
                _request->setText(asked);
        }
    }
    if (!self)
        co_return;
    // Cleared only after the new draft is stored, so the bubble gives way to the chat message
    // without a gap. A failed request gets here too, which makes the page usable again.
    _pending.reset();
    emit changed();
    emit scrollToEnd();
    emit focusRequest();
    auto allowance = reloadAllowance();
    co_await std::move(allowance);
}

// ---- Voice ----

void ModifyPageModel::voice() {
    run(voiceNow());
}

// Works as a switch: the first call starts recording, the next one stops it, has the note written
// down and sends the text as a request.
QCoro::Task<void> ModifyPageModel::voiceNow() {
    QPointer<ModifyPageModel> self(this);
    AppModel* model = app();
    if (!model)
        co_return;
    if (_listening) {
        // Both flags change before the first await, so another press meanwhile reaches the check
        // for _transcribing further down and does nothing.
        _listening = false;
        _transcribing = true;
        emit changed();
        // The note lives only until it is written down; the file goes with it.
        VoiceNoteFile note = std::move(_note);
        try {
            // The recording has to end before its file is handed over for transcription.
            auto stopping = model->soundRecorder().stop();
            co_await std::move(stopping);
            if (self && !note.isNull()) {
                auto hearing = model->transcribeVoiceNote(note.path());
                const QString heard = co_await std::move(hearing);
                // Removed as soon as the words are known, before the request, which may take long.
                // The second remove() below covers failures and a closed page.
                note.remove();
                if (self) {
                    if (heard.trimmed().isEmpty()) {
                        showText(modify_words::notCaught);
                    } else {
                        // Awaited here, so _transcribing stays set until the request has been
                        // answered.
                        auto sending = sendNow(heard);
                        co_await std::move(sending);
                    }
                }
            }
        } catch (const std::exception& error) {
            if (self)
                showError(error);
        }
        note.remove();
        if (self) {
            _transcribing = false;
            emit changed();
        }
        co_return;
    }
    // Comes after the stopping branch, so a running recording can be ended even while a request is
    // pending.
    if (_pending || _transcribing)
        co_return;
    try {
        // Stays local until the recorder has started, so a failed start leaves _note and
        // _listening as they were.
        VoiceNoteFile note = VoiceNoteFile::create(QStringLiteral("hl_change_"));
        auto starting = model->soundRecorder().start(note.path());
        co_await std::move(starting);
        // The page closed while the recorder was starting. Nobody is left to press stop, so it is
        // stopped here.
        if (!self) {
            auto stopping = model->soundRecorder().stop();
            co_await std::move(stopping);
            co_return;
        }
        _note = std::move(note);
        _listening = true;
        emit changed();
    } catch (const std::exception& error) {
        // The recorder names why it cannot listen (no microphone, no permission, no recording program).
        if (self)
            showError(error);
    }
}

// ---- Photos ----

void ModifyPageModel::photo() {
    run(pickPhoto());
}

// Only picks the picture. Its bytes wait in _picked until usePhoto() brings the answer to
// askPhotoUse().
QCoro::Task<void> ModifyPageModel::pickPhoto() {
    QPointer<ModifyPageModel> self(this);
    if (_pending)
        co_return;
    try {
        // A picker that has been set is preferred. Otherwise one is built on first use and kept,
        // which needs a view that belongs to a QML engine; without that, nothing happens.
        FilePicker* picker = _picker;
        if (!picker) {
            QQmlEngine* engine = _view ? qmlEngine(_view) : nullptr;
            if (!engine)
                co_return;
            if (!_ownPicker)
                _ownPicker = std::make_unique<QuickFilePicker>(*engine, _view.data());
            picker = _ownPicker.get();
        }
        PickOptions options;
        options.extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                              QStringLiteral("webp")};
        options.many = false;
        options.max = 1;
        auto picking = pickPhotos(*picker, options);
        QList<PickedPhoto> photos = co_await std::move(picking);
        // An empty list means that nothing was picked, which is not an error.
        if (!self || photos.isEmpty())
            co_return;
        _picked = photos.first().bytes;
        emit askPhotoUse();
    } catch (const std::exception& error) {
        if (self)
            showError(error);
    }
}

void ModifyPageModel::usePhoto(const QString& use) {
    // Takes the bytes out before the use is checked, so an unknown use drops the picture and a
    // second call finds nothing to send.
    std::optional<QByteArray> bytes = std::exchange(_picked, std::nullopt);
    if (!bytes || !isPhotoUse(use))
        return;
    run(usePhotoNow(std::move(*bytes), use));
}

// Scales the picture, applies it to the draft for the given use and reads the draft back. The
// checks are repeated because this runs as its own step.
QCoro::Task<void> ModifyPageModel::usePhotoNow(QByteArray bytes, QString use) {
    QPointer<ModifyPageModel> self(this);
    AppModel* model = app();
    if (!model || _pending || !_draft || !isPhotoUse(use))
        co_return;
    const qint64 id = _appId;
    // A fixed sentence fills the place of a typed request, so sending, picking and starting a
    // recording are blocked in the same way.
    _pending = modify_words::photoPending;
    emit changed();
    emit scrollToEnd();
    try {
        // The last argument asks for shrinking only: a 3000 wide cover photo goes at 2000, while
        // one of 1500 keeps its bytes.
        auto shrinking = photoForUpload(std::move(bytes), photoWidthFor(use), true);
        const QString picture = co_await std::move(shrinking);
        if (self) {
            auto applying = model->apps().draftPicture(id, picture, use);
            const DraftMessage reply = co_await std::move(applying);
            // A refusal arrives as a reply marked as an error, not as an exception. The draft is
            // read again in both cases.
            if (self && reply.error)
                showText(reply.text);
            if (self) {
                auto reading = model->apps().draft(id);
                std::optional<AppDraft> next = co_await std::move(reading);
                if (self && next)
                    _draft = std::move(next);
            }
        }
    } catch (const std::exception& error) {
        if (self)
            showError(error);
    }
    if (!self)
        co_return;
    _pending.reset();
    emit changed();
    emit scrollToEnd();
}

// ---- Publishing and discarding ----

void ModifyPageModel::confirm() {
    // Only asks the question; publish() does the work.
    if (!_draft || !canConfirm())
        return;
    emit askConfirm();
}

void ModifyPageModel::publish() {
    run(publishNow());
}

QCoro::Task<void> ModifyPageModel::publishNow() {
    QPointer<ModifyPageModel> self(this);
    AppModel* model = app();
    if (!model || !_draft || _busy)
        co_return;
    // Blocks a second publish, a discard and back(). It stays set on success, since done() ends
    // the page, and is cleared on failure so that the owner can try again.
    _busy = true;
    emit changed();
    try {
        auto confirming = model->apps().confirmDraft(_appId);
        co_await std::move(confirming);
        // Goes through the model and comes before the check, so the owner gets the message even if
        // the page has closed.
        model->toast(modify_words::updated);
        if (self)
            emit done();
    } catch (const std::exception& error) {
        if (self) {
            showText(modify_words::couldNotPublish + textOf(error));
            _busy = false;
            emit changed();
        }
    }
}

void ModifyPageModel::decline() {
    if (_busy || working())
        return;
    // Changes are thrown away only after a question. A draft at revision 0, or none at all, has
    // nothing to lose and is discarded directly.
    if (_draft && _draft->rev >= 1) {
        emit askDiscard();
        return;
    }
    discard();
}

void ModifyPageModel::discard() {
    run(discardNow());
}

QCoro::Task<void> ModifyPageModel::discardNow() {
    QPointer<ModifyPageModel> self(this);
    AppModel* model = app();
    // Unlike publishing, this does not need a loaded draft, so declining also works after a failed
    // load.
    if (!model || _busy)
        co_return;
    // Follows the same rule as in publishNow(): kept on success, cleared on failure.
    _busy = true;
    emit changed();
    try {
        auto dropping = model->apps().discardDraft(_appId);
        co_await std::move(dropping);
        if (self)
            emit done();
    } catch (const std::exception& error) {
        if (self) {
            showError(error);
            _busy = false;
            emit changed();
        }
    }
}

// ---- Preview ----

void ModifyPageModel::startApp() {
    run(startAppNow());
}

QCoro::Task<void> ModifyPageModel::startAppNow() {
    QPointer<ModifyPageModel> self(this);
    AppModel* model = app();
    if (!model)
        co_return;
    try {
        auto starting = model->apps().start(_appId);
        co_await std::move(starting);
        // Makes the page read running() and the preview address again once the start has finished.
        if (self)
            emit changed();
    } catch (const std::exception& error) {
        if (self)
            showError(error);
    }
}

void ModifyPageModel::openInBrowser() {
    const QString url = previewUrl();
    // The address alone is not enough: a stopped app has nothing to show in the browser.
    if (!_model || url.isEmpty() || !running())
        return;
    // Goes through run() like the page's own steps, so a failure to open the address is shown as a
    // toast.
    run(_model->openUrl(url));
}

} // namespace harlune::ui

#include "moc_modify_page_model.cpp"
