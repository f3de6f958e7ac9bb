#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

class AppLocalizations;

// The family of a printer as recognised from its name and model: a receipt-printer brand, an office
// printer, or nothing known (the empty kind, which is not a receipt printer).
struct PrinterKind {
    // Empty for the empty kind.
    QString label{};
    bool receipt = false;
    // The kind of printer the Deliveroo, Uber Eats and Just Eat tablets use.
    bool deliveryType = false;
    // Advice shown when such a printer is chosen (English).
    std::optional<QString> note{};

    // The kind of the first known family whose pattern matches anywhere in text, regardless of case;
    // callers pass the found printer's name, a space and its model (empty when there is none).
    static PrinterKind of(const QString& text);

    // The label and note in the wording's language; brand labels stay as they are.
    QString labelIn(const AppLocalizations& wording) const;
    std::optional<QString> noteIn(const AppLocalizations& wording) const;

    bool operator==(const PrinterKind&) const = default;
};

} // namespace brenvik
