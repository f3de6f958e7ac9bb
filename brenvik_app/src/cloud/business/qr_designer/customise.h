#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

namespace brenvik {

// One choice of a picker.
struct QrPickerOption {
    QString id;
    QString name;
};

// The folding "Customise" section as view data. It keeps nothing: every row is made from the studio data
// and the design on each change, and edits go back to the designer as one design key and its value.
class QrCustomise {
public:
    // The characters a text field takes; number fields take the default too.
    static int maxLength(const QString& designKey);
    static bool isNumberField(const QString& designKey);

    // A studio list of {"id", "name"} as options in its order; a later entry with an id already listed
    // renames that option where it first stood. Entries without an id are left out.
    static std::vector<QrPickerOption> options(const Json& list);
    // The option a picker shows: the design's value for `key` as text when it is one of the options, else
    // the first option; empty without options. Showing does not change the design.
    static QString shownValue(const std::vector<QrPickerOption>& options, const Json& design,
                              const char* key);

    // The rows by name: "template", "format", "layout", "font" (pickers: key, label, value, items
    // [{value, label}]), "width", "height", "accent", "cta", "offer", "kicker", "qr_mm", "wish" (fields:
    // key, label, maxLength, number, suffix, help), "photos", "centre_logo" (switches: key, label, checked),
    // "createArt" and "removeArt" (buttons: key, label). Each row also has "shown" and "enabled".
    static QVariantMap rows(const Json& studio, const Json& design, bool busy, const QString& wording);
    // One entry per map of the studio's "variations": [{key, title, art, selected, enabled}].
    static QVariantList backgrounds(const Json& studio, const Json& design, bool busy,
                                    const QString& wording);

    // What a number field sends for its text: the number read as the business forms read one, else null.
    static Json numberValue(const QString& text);
    // "£" and the studio's "ai" "price_pence" over 100 with two decimals ("£0.00" without one).
    static QString priceText(const Json& studio);
    // The value of a design key as a field shows it: a text as it is, a number in its shortest form,
    // empty for none.
    static QString fieldText(const Json& design, const char* key);
};

} // namespace brenvik
