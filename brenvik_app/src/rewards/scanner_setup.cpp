/*
 * Tests a scanner by comparing what it read with the test code, and reports the kind of scanner
 * that got it right. The typed field and the camera both end in _check, which clears the field and
 * either reports the kind or sets an error. A callback or camera given in C++ takes precedence
 * over the page's own.
 */
#include "brenvik_app/src/rewards/scanner_setup.h"

#include "brenvik_app/src/rewards/business_rewards_page.h"
#include "brenvik_app/src/rewards/reward_qr_camera.h"
#include "brenvik_app/src/rewards/rewards_till_words.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

ScannerSetupState::ScannerSetupState(QObject* parent)
    : QObject(parent) {}

void ScannerSetupState::setFieldText(const QString& text) {
    if (text == _field)
        return;
    _field = text;
    emit changed();
}

void ScannerSetupState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QVariantMap ScannerSetupState::words() const {
    return tillWords(_wording);
}

void ScannerSetupState::setPage(QObject* page) {
    if (page == _page)
        return;
    _page = page;
    emit changed();
}

// Null when there is neither a given camera nor a page of the rewards type; _camera_ then ends
// without an error.
RewardQrCamera* ScannerSetupState::camera() const {
    if (_camera)
        return _camera;
    if (auto* till = qobject_cast<BusinessRewardsPageState*>(_page)) {
        return &till->liveCamera();
    }
    return nullptr;
}

void ScannerSetupState::_check(const QString& code, const QString& kind) {
    // Exact after trimming: a scanner that changes case or adds characters is not set up right.
    if (code.trimmed() == testCode()) {
        _error.clear();
        _field.clear();
        emit changed();
        if (_onChosen)
            _onChosen(kind);
        else if (auto* till = qobject_cast<BusinessRewardsPageState*>(_page))
            till->chooseScanner(kind);
        return;
    }
    _error = tillWord(QStringLiteral("setupWrong"), _wording);
    // A keyboard scanner types at the end of the field, so leftover text would spoil the next
    // read.
    _field.clear();
    emit changed();
}

void ScannerSetupState::submitField() {
    _check(_field, QStringLiteral("keyboard"));
}

void ScannerSetupState::testCamera() {
    if (!_busy)
        platform::startGuarded(this, _camera_());
}

QCoro::Task<void> ScannerSetupState::_camera_() {
    RewardQrCamera* source = camera();
    if (_busy || !source)
        co_return;
    // The scan may outlast this object; the guarded pointer is tested before any member is touched
    // again.
    QPointer<ScannerSetupState> self(this);
    _busy = true;
    _error.clear();
    emit changed();
    std::optional<QString> code;
    bool failed = false;
    try {
        auto task = source->scan();
        code = co_await std::move(task);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    _busy = false;
    if (failed)
        _error = tillWord(QStringLiteral("setupCameraFailed"), _wording);
    emit changed();
    // No code and no exception leaves the error empty and the kind unreported.
    if (code)
        _check(*code, QStringLiteral("camera"));
}

} // namespace brenvik

#include "moc_scanner_setup.cpp"
