/*
 * Unlocks a delivery once the driver has accepted responsibility, and keeps an optional photo
 * separately from it. Both actions start coroutines that call functions given at construction, so
 * the card sends nothing itself. Busy is set from outside and blocks both actions. The card can be
 * destroyed while a coroutine waits, so what is needed after a wait is either copied into the
 * frame or reached through a guarded pointer.
 */
#include "brenvik_app/src/claims/handover/without_code_handover.h"

#include "brenvik_app/src/claims/handover/door_photo.h"
#include "brenvik_app/src/claims/handover/door_sheet_words.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(withoutCodeLog, "brenvik.claims.without_code")

} // namespace

WithoutCodeHandover::WithoutCodeHandover(Deliver onDeliver, harlune::ui::TextController* note,
                                         SavePhoto savePhoto, QPointer<QQuickItem> context, QString wording,
                                         QObject* parent)
    : QObject(parent)
    , _onDeliver(std::move(onDeliver))
    , _note(note)
    , _savePhoto(std::move(savePhoto))
    , _context(std::move(context))
    , _wording(std::move(wording)) {}

// The signal goes out only on a real change. It also makes QML read `canDeliver` again, which
// depends on this flag.
void WithoutCodeHandover::setAccepted(bool accepted) {
    if (accepted == _accepted)
        return;
    _accepted = accepted;
    emit changed();
}

void WithoutCodeHandover::setBusy(bool busy) {
    if (busy == _busy)
        return;
    _busy = busy;
    emit changed();
}

QString WithoutCodeHandover::photoLabel() const {
    return doorSheetText(_photo ? QStringLiteral("Photo added") : QStringLiteral("Add a photo (optional)"),
                         _wording);
}

QVariantMap WithoutCodeHandover::words() const {
    return doorSheetWords(_wording);
}

// A note of "  By the gate " is sent as "By the gate"; one of blanks alone adds no key.
Json WithoutCodeHandover::deliverFields(const QString& note) {
    Json fields{{"kind", "without_code"}, {"accept_responsibility", true}};
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty())
        fields["handover_note"] = trimmed.toStdString();
    return fields;
}

void WithoutCodeHandover::addPhoto() {
    if (!canAddPhoto())
        return;
    platform::startGuarded(this, addPhotoNow());
}

void WithoutCodeHandover::deliver() {
    if (!canDeliver())
        return;
    platform::startGuarded(this, deliverNow());
}

QCoro::Task<void> WithoutCodeHandover::deliverNow() {
    // This coroutine can be called directly, past the check in `deliver`, so acceptance is tested
    // again. Busy is not, because it belongs to the sheet.
    if (!_accepted)
        co_return;
    const Json fields = deliverFields(_note ? _note->text() : QString());
    // The sheet's deliver lives on in the frame should the card go meanwhile.
    const Deliver deliverIt = _onDeliver;
    if (!deliverIt)
        co_return;
    auto delivering = deliverIt(fields);
    co_await std::move(delivering);
}

QCoro::Task<void> WithoutCodeHandover::addPhotoNow() {
    QPointer<WithoutCodeHandover> self(this);
    const QString wording = _wording;
    auto picking = pickDoorPhoto(_context, wording);
    std::optional<QByteArray> photo = co_await std::move(picking);
    // Nothing happens when no photo came back, when the card went during the picking, or when
    // there is no function to keep it.
    if (!photo || !self || !self->_savePhoto)
        co_return;
    // The copy keeps the function alive through the wait even if the card is destroyed.
    const SavePhoto save = self->_savePhoto;
    try {
        auto saving = save(*photo);
        co_await std::move(saving);
    } catch (const std::exception& error) {
        qCWarning(withoutCodeLog) << "A photo of the hand-over without code was not kept:" << error.what();
        // The button keeps its earlier reading: this photo was not kept.
        if (self && self->_context)
            harlune::ui::showSnack(
                self->_context,
                doorSheetText(
                    QStringLiteral("Photo could not be kept. Please retry adding it. You can still finish."),
                    wording));
        co_return;
    }
    // The keeping was a second wait, so the card is checked again. The photo is stored only now,
    // which is why `photoAdded` means kept and not merely picked.
    if (!self)
        co_return;
    self->_photo = std::move(*photo);
    emit self->changed();
}

} // namespace brenvik

#include "moc_without_code_handover.cpp"
