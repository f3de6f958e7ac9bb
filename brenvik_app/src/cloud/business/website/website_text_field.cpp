/*
 * Keeps one field's text within its limit and tells the view when the label, text or counter
 * changes.
 */
#include "brenvik_app/src/cloud/business/website/website_text_field.h"

#include "brenvik_app/src/views/dialog_rules.h"

namespace brenvik {

WebsiteTextField::WebsiteTextField(QString key, Shape shape, QString text, QObject* parent)
    : QObject(parent)
    , _key(std::move(key))
    , _shape(shape)
    , _text(std::move(text)) {}

void WebsiteTextField::setLabel(const QString& label) {
    if (_label == label)
        return;
    _label = label;
    emit labelChanged();
}

void WebsiteTextField::setText(const QString& text) {
    // A limited field takes no more than its limit, whoever sets it.
    const QString kept = DialogRules::admit(_text, text, _shape.limit);
    if (_text == kept)
        return;
    _text = kept;
    emit textChanged();
}

// Computed at each read from the text, the limit and the wording, so it has no signal of its own
// and relies on textChanged.
QString WebsiteTextField::counter() const {
    return _shape.limit > 0 ? DialogRules::counter(_wording, int(_text.size()), _shape.limit) : QString();
}

void WebsiteTextField::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // The text is the same, but the counter's wording is not, and textChanged is the counter's
    // signal.
    emit textChanged();
}

} // namespace brenvik

#include "moc_website_text_field.cpp"
