/*
 * Sends a change of one app to the AI, from typed words or from a picture to look like. Both
 * commands start a coroutine that stops at once without a model or while locked, and later passes
 * its request through runAiChange and showingFailure. Objects can go during a co_await, so the
 * coroutines hold QPointers and check them again afterwards.
 */
#include "harlune_ui/ui/builder/change_box_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/photo_records_flow.h"
#include "harlune_ui/ui/builder/wizard_guard.h"
#include "harlune_ui/ui/builder/wizard_logic.h"
#include "harlune_ui/ui/builder/wizard_words.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"

#include <QCoroCore>

namespace harlune::ui {

ChangeBoxModel::ChangeBoxModel(QObject* parent)
    : QObject(parent)
    , _text(new TextController(this)) {}

QVariantMap ChangeBoxModel::words() const {
    return wizardWords();
}

QObject* ChangeBoxModel::model() const {
    return _model.data();
}

// An object that is not an AppModel is stored as null, after which both change tasks end at once.
void ChangeBoxModel::setModel(QObject* model) {
    _model = qobject_cast<AppModel*>(model);
    Q_EMIT changed();
}

void ChangeBoxModel::setView(QQuickItem* view) {
    _view = view;
    Q_EMIT changed();
}

void ChangeBoxModel::setAppId(qint64 id) {
    _appId = id;
    Q_EMIT changed();
}

void ChangeBoxModel::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT changed();
}

void ChangeBoxModel::setRunning(bool running) {
    _running = running;
    Q_EMIT changed();
}

QStringList ChangeBoxModel::suggestions() const {
    return wizard_words::suggestions;
}

// Only fills the text box, replacing what was typed; an index such as -1 is ignored.
void ChangeBoxModel::useSuggestion(int index) {
    if (index >= 0 && index < wizard_words::suggestions.size())
        _text->setText(wizard_words::suggestions.at(index));
}

// An empty result means no trouble. The model is copied before the wait, so nothing after it
// touches this object.
QCoro::Task<void> ChangeBoxModel::runAiChange(QCoro::Task<std::optional<QString>> change) {
    QPointer<AppModel> model = _model;
    const std::optional<QString> trouble = co_await std::move(change);
    if (trouble && model)
        model->toast(wizard_words::troublePrefix + *trouble);
}

void ChangeBoxModel::makeChange() {
    auto guarded = showingFailure(_model, makeChangeTask());
    QCoro::connect(std::move(guarded), this, [] {});
}

QCoro::Task<void> ChangeBoxModel::makeChangeTask() {
    const QString text = _text->text().trimmed();
    if (text.isEmpty() || !_model || locked())
        co_return;
    QPointer<ChangeBoxModel> self = this;
    // Set before the request starts; on this path only the callback below clears it.
    setRunning(true);
    auto change = _model->apps().changeAnything(_appId, text);
    auto running = runAiChange(std::move(change));
    auto guarded = showingFailure(_model, std::move(running), [self] {
        if (self)
            self->setRunning(false);
    });
    co_await std::move(guarded);
    // Only typed changes empty the box; the picture path leaves its text.
    if (self)
        self->_text->setText(QString());
}

void ChangeBoxModel::lookLikePicture() {
    auto guarded = showingFailure(_model, lookLikePictureTask());
    QCoro::connect(std::move(guarded), this, [] {});
}

QCoro::Task<void> ChangeBoxModel::lookLikePictureTask() {
    if (!_model || locked())
        co_return;
    QPointer<ChangeBoxModel> self = this;
    // No conditional expression here: g++ 12 ends a temporary of one inside a coroutine too early.
    PicturePick pick = _pick;
    if (!pick)
        pick = picturePicker(_view, {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("webp")});
    auto picking = pick();
    const std::optional<QByteArray> bytes = co_await std::move(picking);
    // Running is not set yet, so a cancelled pick has nothing to undo.
    if (!bytes || !self || !self->_model)
        co_return;
    self->setRunning(true);
    auto preparing = photoForUpload(*bytes, 1280, true);
    const QString picture = co_await std::move(preparing);
    if (!self)
        co_return;
    // The callback that clears running is not attached yet, so it is cleared by hand.
    if (!self->_model) {
        self->setRunning(false);
        co_return;
    }
    // The text is read after the picture is ready and, unlike in makeChangeTask, may be empty.
    auto change = self->_model->apps().changeLook(self->_appId, self->_text->text().trimmed(), picture);
    auto running = self->runAiChange(std::move(change));
    auto guarded = showingFailure(self->_model, std::move(running), [self] {
        if (self)
            self->setRunning(false);
    });
    co_await std::move(guarded);
}

} // namespace harlune::ui

#include "moc_change_box_model.cpp"
