/*
 * Runs the dialog that offers a review link for copying, sharing as text or sharing as a QR image.
 * showVisibilityReviewLinkDialog() creates the state, fills it from the place it was opened at,
 * shows the QML overlay and turns its answer into an optional bool. While the dialog is up,
 * share() marks the state as working and starts runShare(), which reports back through finish().
 * QR images are made off the event loop, so the dialog may close or be destroyed in between; the
 * coroutine therefore holds it by QPointer and checks again after waiting.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_review_link_dialog.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/qr_code.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QUrl>

namespace brenvik {

namespace {

std::shared_ptr<const AppLocalizations> reviewLinkWords(const QString& wording) {
    // "faDigits" takes its words from another lookup than plain "fa". A wording that is neither,
    // such as "de", falls back to English.
    if (wording == u"faDigits")
        return appWordsFor(QStringLiteral("fa"));
    return lookupAppLocalizations(wording == u"fa" ? QStringLiteral("fa") : QStringLiteral("en"));
}

QCoro::Task<QByteArray> reviewQrOffLoop(QString link) {
    // The lambda captures its own copy of the link, so the work does not depend on the caller's
    // string staying alive.
    return platform::runOffLoop([link] { return qrPng(link, QrLevel::L); });
}

} // namespace

VisibilityReviewLinkDialogState::VisibilityReviewLinkDialogState(QObject* parent)
    : QObject(parent)
    , _qrMaker(reviewQrOffLoop) {}

void VisibilityReviewLinkDialogState::setLink(const QString& link) {
    if (link == _link)
        return;
    _link = link;
    emit changed();
}

void VisibilityReviewLinkDialogState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QVariantMap VisibilityReviewLinkDialogState::words() const {
    const std::shared_ptr<const AppLocalizations> words = reviewLinkWords(_wording);
    QVariantMap named;
    for (const char* name :
         {"reviewLinkTitle", "reviewLinkIntro", "reviewLinkQrLabel", "reviewLinkCopy", "reviewLinkCopied",
          "reviewLinkDownload", "reviewLinkShare", "reviewLinkConnect", "reviewLinkNoLink", "reviewLinkDone"})
        named.insert(QLatin1String(name), words->word(QLatin1String(name)));
    return named;
}

void VisibilityReviewLinkDialogState::copy() {
    if (_link.isEmpty())
        return;
    // A second press writes the clipboard again but emits nothing, since _copied is already true
    // by then.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(_link);
    if (_copied)
        return;
    _copied = true;
    emit changed();
}

void VisibilityReviewLinkDialogState::share(QQuickItem* place, bool asQr) {
    // One share runs at a time: _working stays set until finish() clears it, so a second press
    // meanwhile is ignored.
    if (_working || _dismissed || _link.isEmpty())
        return;
    _working = asQr ? QStringLiteral("qr") : QStringLiteral("share");
    _error.reset();
    emit changed();
    // Looked up where the dialog was opened from, before anything is awaited.
    QObject* context = _origin ? static_cast<QObject*>(_origin.data()) : place;
    // The origin wins over the pressed item, and the state itself is the last resort when both are
    // null.
    const QPointer<ShareSheet> sheet = ShareSheet::of(context ? context : this);
    const QString subject = reviewLinkWords(_wording)->word(QStringLiteral("reviewLinkSubject"));
    // The link, subject and maker are passed by value, so a later setLink() does not alter a share
    // already under way.
    platform::startGuarded(this, runShare(QPointer<VisibilityReviewLinkDialogState>(this), sheet,
                                          QPointer<QQuickItem>(place), _link, subject, asQr, _qrMaker));
}

void VisibilityReviewLinkDialogState::dismiss() {
    _dismissed = true;
}

void VisibilityReviewLinkDialogState::finish(std::optional<QString> failure) {
    if (!shownStill())
        return;
    // Three cases: no value leaves the error as share() cleared it, an empty string becomes the
    // "reviewLinkFailed" sentence, and other text is shown unchanged.
    if (failure)
        _error = failure->isEmpty() ? reviewLinkWords(_wording)->word(QStringLiteral("reviewLinkFailed"))
                                    : *failure;
    _working.reset();
    emit changed();
}

QCoro::Task<void> VisibilityReviewLinkDialogState::runShare(QPointer<VisibilityReviewLinkDialogState> self,
                                                            QPointer<ShareSheet> sheet,
                                                            QPointer<QQuickItem> place, QString link,
                                                            QString subject, bool asQr, QrMaker maker) {
    // Empty: the dialog's own sentence; otherwise the cloud's message.
    std::optional<QString> failure;
    try {
        if (asQr) {
            auto making = maker(link);
            const QByteArray png = co_await std::move(making);
            // Leaves without finish(): there is no open dialog left to update, and no share sheet
            // should appear after it closed.
            if (!self || self->dismissed())
                co_return;
            // An empty image counts as a failure, but a place that has been hidden or has lost its
            // window does not: nothing is shared and no error is set.
            if (png.isEmpty())
                failure = QString();
            else if (place && place->window() && place->isVisible() && sheet &&
                     !sheet->shareFile(png, QLatin1String(kQrFileName), place, QStringLiteral("image/png")))
                failure = QString();
        } else if (!sheet || !sheet->shareText(link, place, subject)) {
            failure = QString();
        }
    } catch (const ApiException& error) {
        // If the message is empty, finish() shows the dialog's own sentence instead.
        failure = error.message();
    } catch (...) {
        failure = QString();
    }
    if (self)
        self->finish(std::move(failure));
}

QCoro::Task<std::optional<bool>> showVisibilityReviewLinkDialog(QQuickItem* context,
                                                                std::optional<QString> link) {
    if (!context)
        co_return std::nullopt;
    auto* state = new VisibilityReviewLinkDialogState();
    state->setLink(link.value_or(QString()));
    state->setWording(wordingAt(context));
    state->setOrigin(context);
    // The state is handed to the overlay and may be destroyed before the answer arrives, so it is
    // only touched through this guard afterwards.
    const QPointer<VisibilityReviewLinkDialogState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), state->wording()}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/BusinessPages/VisibilityReviewLinkDialog.qml")),
        std::move(properties), state);
    const QVariant answer = co_await std::move(showing);
    if (guard) {
        // Makes a QR share still being prepared stop once its image is ready.
        guard->dismiss();
    }
    // Only a real bool counts as a choice; closing with another kind of answer gives nullopt,
    // which callers can tell apart from false.
    if (answer.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return answer.toBool();
}

} // namespace brenvik

#include "moc_visibility_review_link_dialog.cpp"
