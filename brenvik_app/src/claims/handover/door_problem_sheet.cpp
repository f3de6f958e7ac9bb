/*
 * Holds the state behind the sheet a driver opens when a hand-over does not go as planned: contact
 * attempts, photos, and finishing contactless or without the code. Each action becomes a function
 * run by runAction(), which allows one at a time, and reports the outcome as a sentence, an error
 * or a request to finish. The functions hold the shared hand-over instead of the sheet, so an
 * action under way can complete after the sheet has closed. showDoorProblemSheet() creates the
 * state, shows the view and answers whether it closed with true.
 */
#include "brenvik_app/src/claims/handover/door_problem_sheet.h"

#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/src/claims/handover/door_handover.h"
#include "brenvik_app/src/claims/handover/door_photo.h"
#include "brenvik_app/src/claims/handover/door_sheet_words.h"
#include "brenvik_app/src/claims/handover/without_code_handover.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QVariantMap>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(doorSheetLog, "brenvik.claims.door_sheet")

const CodeHandover* doorSheetCode(const std::shared_ptr<Handover>& handover) {
    // Null stands for both no hand-over and a doorstep one, so callers need a single test before a
    // code-only step.
    return handover ? std::get_if<CodeHandover>(handover.get()) : nullptr;
}

// The steps hold the hand-over in their frames: the sheet may close while they run.
QCoro::Task<void> doorSheetProof(std::shared_ptr<Handover> handover, Json fields, bool finish, QString note) {
    const CodeHandover* code = doorSheetCode(handover);
    if (!code)
        co_return;
    auto sending = sendProof(*code, std::move(fields), finish, std::move(note));
    co_await std::move(sending);
}

// The callback runs only after the photo was kept; a failed save throws past it.
QCoro::Task<void> doorSheetKeepPhoto(std::shared_ptr<Handover> handover, QByteArray photo,
                                     std::function<void()> onPhoto) {
    auto saving = savePhoto(*handover, std::move(photo));
    co_await std::move(saving);
    if (onPhoto)
        onPhoto();
}

QCoro::Task<void> doorSheetSavePhoto(std::shared_ptr<Handover> handover, QByteArray photo) {
    auto saving = savePhoto(*handover, std::move(photo));
    co_await std::move(saving);
}

// An already finished task, for a caller that must return one when there is nothing to do.
QCoro::Task<void> doorSheetNothing() {
    co_return;
}

QCoro::Task<void> doorSheetWithoutCode(std::shared_ptr<Handover> handover, Json fields, QString note) {
    // The reached or pending answer is not passed on: a doorstep report left to the retries
    // completes this step just like one that arrived.
    auto handing = withoutCode(*handover, std::move(fields), std::move(note));
    co_await std::move(handing);
}

} // namespace

const QStringList& contactMethods() {
    // The order here is the order in which methods() lists the choices.
    static const QStringList methods{QStringLiteral("call"), QStringLiteral("sms"),
                                     QStringLiteral("doorbell"), QStringLiteral("app")};
    return methods;
}

QString contactMethodLabel(const QString& method, const QString& wording) {
    static const QHash<QString, QString> labels{{QStringLiteral("call"), QStringLiteral("Called")},
                                                {QStringLiteral("sms"), QStringLiteral("Texted")},
                                                {QStringLiteral("doorbell"), QStringLiteral("Rang the bell")},
                                                {QStringLiteral("app"), QStringLiteral("In the app")}};
    const auto found = labels.constFind(method);
    // A method without a label is shown by its own name rather than as an empty text.
    return found == labels.cend() ? method : doorSheetText(*found, wording);
}

DoorProblemSheet::DoorProblemSheet(std::shared_ptr<Handover> handover, harlune::ui::TextController* note,
                                   QString wording, std::function<void()> onPhoto,
                                   QPointer<QQuickItem> context, QObject* parent)
    : QObject(parent)
    , _handover(std::move(handover))
    , _note(note)
    , _wording(std::move(wording))
    , _onPhoto(std::move(onPhoto))
    , _context(std::move(context)) {
    // The card's callback can be called when the sheet is already gone, so it must not hold a bare
    // this.
    QPointer<DoorProblemSheet> self(this);
    auto deliver = [self](Json fields) -> QCoro::Task<void> {
        // Not a coroutine itself: the task below owns what it needs.
        if (!self)
            return doorSheetNothing();
        return self->deliverWithoutCode(std::move(fields));
    };
    // Saving needs only the hand-over, so this callback shares that and works without the sheet.
    std::shared_ptr<Handover> kept = _handover;
    auto save = [kept](QByteArray photo) { return doorSheetSavePhoto(kept, std::move(photo)); };
    // The card is a child of the sheet and lives as long as it does, which is why setBusy() uses
    // it without a null test.
    _card = new WithoutCodeHandover(deliver, _note, save, _context, _wording, this);
    if (_note)
        connect(_note, &harlune::ui::TextController::textChanged, this, &DoorProblemSheet::noteChanged);
}

DoorProblemSheet::~DoorProblemSheet() = default;

QUrl DoorProblemSheet::viewSource() {
    return QUrl(QStringLiteral("qrc:/Brenvik/Handover/DoorProblemSheet.qml"));
}

bool DoorProblemSheet::persian() const {
    return persianWording(_wording);
}

QVariantList DoorProblemSheet::methods() const {
    QVariantList entries;
    for (const QString& method : contactMethods())
        entries.append(QVariantMap{{QStringLiteral("method"), method},
                                   {QStringLiteral("label"), contactMethodLabel(method, _wording)},
                                   {QStringLiteral("key"), QStringLiteral("contact-") + method},
                                   {QStringLiteral("selected"), _method == method}});
    return entries;
}

bool DoorProblemSheet::codeHandover() const {
    return doorSheetCode(_handover) != nullptr;
}

bool DoorProblemSheet::contactless() const {
    const CodeHandover* code = doorSheetCode(_handover);
    // A doorstep hand-over answers false here and in arrived(), which keeps it out of the
    // contactless finish.
    return code && code->contactless;
}

bool DoorProblemSheet::arrived() const {
    const CodeHandover* code = doorSheetCode(_handover);
    return code && code->arrived;
}

QString DoorProblemSheet::noteText() const {
    return _note ? _note->text() : QString();
}

void DoorProblemSheet::setNoteText(const QString& text) {
    if (!_note)
        return;
    // left() counts UTF-16 units, as does the size() behind counter(), so the count shown cannot
    // pass the limit through typing.
    const QString kept = text.left(kNoteLimit);
    if (kept != _note->text()) {
        // The controller's textChanged is connected to noteChanged, so the view hears of this
        // change without a signal from here.
        _note->setText(kept);
        return;
    }
    // Cut to what it was: the view still shows the longer text.
    if (kept != text)
        emit noteChanged();
}

QString DoorProblemSheet::counter() const {
    const int length = int(noteText().size());
    if (persian())
        return persianCounter(length, kNoteLimit);
    // A note of 12 units reads "12/" followed by the limit.
    return QString::number(length) + u'/' + QString::number(kNoteLimit);
}

QObject* DoorProblemSheet::withoutCodeObject() const {
    return _card;
}

QString DoorProblemSheet::text(const QString& english) const {
    return doorSheetText(english, _wording);
}

void DoorProblemSheet::chooseMethod(const QString& method) {
    // An unknown method is ignored, and so is a choice made while an action runs. Choosing the
    // same one again does not clear it.
    if (_busy || !contactMethods().contains(method) || _method == method)
        return;
    _method = method;
    emit changed();
}

void DoorProblemSheet::recordContact() {
    // The guard lets an exception that escapes the task be handled, as a plain call from the view
    // has nobody to await it.
    if (canRecordContact())
        platform::startGuarded(this, keepContactAttempt());
}

void DoorProblemSheet::addPhoto() {
    if (canAddPhoto())
        platform::startGuarded(this, addPhotoNow());
}

void DoorProblemSheet::finishContactless() {
    if (canFinishContactless())
        platform::startGuarded(this, finishContactlessNow());
}

void DoorProblemSheet::sheetClosed() {
    // An action still running is not stopped; runAction() sees the flag afterwards and leaves the
    // closed sheet's state alone.
    _closed = true;
}

void DoorProblemSheet::setBusy(bool busy) {
    // Sheet and card are locked together, so neither can start an action during the other's. No
    // signal is sent here: callers emit changed() once their other fields are set as well.
    _busy = busy;
    _card->setBusy(busy);
}

// The action is a by-value parameter, so the function and its captures stay in this frame until
// its task has ended.
QCoro::Task<void> DoorProblemSheet::runAction(std::function<QCoro::Task<void>()> action, bool finishes,
                                              std::optional<QString> said) {
    if (_busy || _closed)
        co_return;
    QPointer<DoorProblemSheet> self(this);
    setBusy(true);
    // The sentence of the action before must not stand beside the new one while it runs.
    _said.reset();
    _error.reset();
    emit changed();
    std::exception_ptr failure;
    try {
        auto running = action();
        co_await std::move(running);
    } catch (...) {
        // Kept instead of handled at once, because the sheet must first be known to exist before
        // the error can be stored in it.
        failure = std::current_exception();
    }
    // The wait may have outlasted the sheet. From here on members are reached through self only.
    if (!self || self->_closed)
        co_return;
    if (!failure && finishes) {
        // Unlocked before the request to finish, so the sheet is not left busy if it stays open.
        self->setBusy(false);
        emit self->changed();
        emit self->finishRequested(true);
        co_return;
    }
    if (failure) {
        self->_error = platform::failureMessage(failure);
        qCInfo(doorSheetLog) << "A door action failed:" << *self->_error;
    } else {
        self->_said = said;
    }
    self->setBusy(false);
    emit self->changed();
}

QCoro::Task<void> DoorProblemSheet::keepContactAttempt() {
    // Contact attempts are recorded only as cloud proofs, so a doorstep hand-over has no such
    // step; the method is dereferenced below and must be set.
    if (!_method || !codeHandover())
        co_return;
    // Method and note are copied now; what the driver types while the proof is under way does not
    // change it.
    const Json fields{
        {"kind", "contact"}, {"method", _method->toStdString()}, {"result", noteText().toStdString()}};
    std::shared_ptr<Handover> handover = _handover;
    auto action = [handover, fields] { return doorSheetProof(handover, fields, false, {}); };
    auto running = runAction(action, false, text(QStringLiteral("Contact attempt kept.")));
    co_await std::move(running);
}

QCoro::Task<void> DoorProblemSheet::addPhotoNow() {
    QPointer<DoorProblemSheet> self(this);
    auto picking = pickDoorPhoto(_context, _wording);
    std::optional<QByteArray> photo = co_await std::move(picking);
    // Picking can take long and happens before runAction(), so the sheet may have closed
    // meanwhile. Nothing is saved then.
    if (!photo || !self || self->_closed)
        co_return;
    std::shared_ptr<Handover> handover = self->_handover;
    std::function<void()> onPhoto = self->_onPhoto;
    QByteArray bytes = std::move(*photo);
    // The bytes are captured by copy and passed on by value, so the task does not depend on the
    // lambda's captures.
    auto action = [handover, bytes, onPhoto] { return doorSheetKeepPhoto(handover, bytes, onPhoto); };
    auto running = self->runAction(action, false, self->text(QStringLiteral("Photo kept.")));
    co_await std::move(running);
}

QCoro::Task<void> DoorProblemSheet::finishContactlessNow() {
    // The contactless finish follows a recorded arrival; without one nothing is sent.
    if (!arrived())
        co_return;
    std::shared_ptr<Handover> handover = _handover;
    const QString note = noteText();
    // This posts the finishing proof of kind "photo" with the note. The picture itself is not in
    // it: it goes through addPhotoNow().
    auto action = [handover, note] { return doorSheetProof(handover, Json{{"kind", "photo"}}, true, note); };
    auto running = runAction(action, true);
    co_await std::move(running);
}

QCoro::Task<void> DoorProblemSheet::deliverWithoutCode(Json fields) {
    std::shared_ptr<Handover> handover = _handover;
    // For a doorstep hand-over this note counts only when the card sent no "handover_note" among
    // its fields.
    const QString note = noteText();
    auto action = [handover, fields, note] { return doorSheetWithoutCode(handover, fields, note); };
    auto running = runAction(action, true);
    co_await std::move(running);
}

QCoro::Task<bool> showDoorProblemSheet(QPointer<QQuickItem> context, std::shared_ptr<Handover> handover,
                                       harlune::ui::TextController* note, QString wording,
                                       std::function<void()> onPhoto) {
    // Without a view in a window there is nowhere to show the sheet, and the steps dereference the
    // hand-over, so it must be set.
    if (!context || !context->window() || !handover)
        co_return false;
    // The sheet's own: it goes with the sheet, also when the window closes while the sheet is open.
    auto* state = new DoorProblemSheet(std::move(handover), note, wording, std::move(onPhoto), context);
    // The state may be deleted along with the sheet during the wait, so it is looked at again only
    // through this pointer.
    QPointer<DoorProblemSheet> sheet(state);
    auto showing = harlune::ui::showOverlayDialog(
        context, DoorProblemSheet::viewSource(),
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state)}}, state);
    const QVariant closedWith = co_await std::move(showing);
    if (sheet)
        sheet->sheetClosed();
    // Any other result, such as an empty one from a dismissed sheet, counts as not finished; the
    // type test keeps values that merely convert to true from passing.
    co_return closedWith.typeId() == QMetaType::Bool&& closedWith.toBool();
}

} // namespace brenvik

#include "moc_door_problem_sheet.cpp"
