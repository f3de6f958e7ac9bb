#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace brenvik {

// The business's details as the engine holds them. A value: an editor that changes one builds a new one.
struct BusinessProfile {
    QString companyName{};
    // "other" when the engine names none.
    QString kind = QStringLiteral("other");
    QString name{};
    QString phone{};
    QString email{};
    QString address{};
    QString about{};
    QString cuisine{};
    // Platform to link or handle, in the order given.
    QList<QPair<QString, QString>> socials{};
    // The website's language code; empty for automatic.
    QString language{};
    // Language code to the name shown, in the order given.
    QList<QPair<QString, QString>> languages{};
    std::optional<double> lat{};
    std::optional<double> lng{};
    std::optional<QString> logo{};
    std::optional<QString> cover{};

    // Any answer that is not an object reads as an empty profile. "logo"/"cover" must be text and
    // "socials"/"languages" objects when present: anything else fails the whole read (WireTypeError).
    static BusinessProfile fromJson(const Json& answer);

    bool operator==(const BusinessProfile&) const = default;
};

} // namespace brenvik
