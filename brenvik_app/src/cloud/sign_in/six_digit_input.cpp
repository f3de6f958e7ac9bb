#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"

#include "brenvik_app/src/cloud/sign_in/six_digits.h"

namespace brenvik {

SixDigitInput::SixDigitInput(QObject* parent)
    : QObject(parent) {}

QString SixDigitInput::edit(const QString& typed) {
    keep(SixDigits::filter(_code, typed));
    return _code;
}

void SixDigitInput::submit() {
    Q_EMIT submitted();
}

void SixDigitInput::clear() {
    keep({});
    Q_EMIT replaced(_code);
}

void SixDigitInput::setCode(const QString& code) {
    keep(SixDigits::filter({}, code));
    Q_EMIT replaced(_code);
}

void SixDigitInput::keep(const QString& kept) {
    if (kept == _code)
        return;
    _code = kept;
    Q_EMIT changed();
    // Only a change reaches six: a seventh digit cut away keeps the same code and must not submit it again.
    if (complete())
        Q_EMIT completed();
}

} // namespace brenvik

#include "moc_six_digit_input.cpp"
