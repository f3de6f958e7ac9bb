/*
 * Keeps one optional code for the process and emits codeChanged when it is replaced by a different
 * value.
 */
#include "brenvik_app/src/cloud/sign_in/sms_code_autofill.h"

namespace brenvik {

SmsCodeAutofill& SmsCodeAutofill::instance() {
    static SmsCodeAutofill autofill;
    return autofill;
}

void SmsCodeAutofill::setCode(std::optional<QString> code) {
    // A missing code and an empty string count as different values.
    if (code == _code)
        return;
    _code = std::move(code);
    Q_EMIT codeChanged();
}

QCoro::Task<void> SmsCodeAutofill::startListening() {
    co_return;
}

QCoro::Task<void> SmsCodeAutofill::stopListening() {
    co_return;
}

} // namespace brenvik

#include "moc_sms_code_autofill.cpp"
