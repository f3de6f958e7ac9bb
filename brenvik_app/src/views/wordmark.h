#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/** @brief The texts of the product's wordmark in one wording, and the font that draws them. */
struct Wordmark {
    Q_GADGET
    QML_VALUE_TYPE(wordmark)
    QML_UNCREATABLE("Wordmarks come from BrandMarks.wordmark")
    /** @brief The name, or its first syllable where the rest is drawn in amber. */
    Q_PROPERTY(QString head MEMBER head CONSTANT)
    /** @brief The amber rest of the name; empty in Persian, where the name is one part. */
    Q_PROPERTY(QString tail MEMBER tail CONSTANT)
    /** @brief " Business" (with its space) in the business edition, else empty. */
    Q_PROPERTY(QString business MEMBER business CONSTANT)
    Q_PROPERTY(QString family MEMBER family CONSTANT)
    /** @brief The parts follow each other from the right (Persian). */
    Q_PROPERTY(bool rightToLeft MEMBER rightToLeft CONSTANT)

public:
    QString head{};
    QString tail{};
    QString business{};
    QString family{};
    bool rightToLeft{false};

    bool operator==(const Wordmark&) const = default;
};

/** @brief Whether a view wording ("en", "fa", "faDigits") is one of the Persian ones. */
bool persianWording(const QString& wording);

/** @brief A Persian text in the wording's digits (Persian digits for "faDigits"), any other text unchanged.
 */
QString inWording(const QString& wording, const QString& persian, const QString& english);

/** @brief The wordmark for a wording, with the business word when the business edition is shown. */
Wordmark wordmarkFor(const QString& wording, bool business);

} // namespace brenvik

Q_DECLARE_METATYPE(brenvik::Wordmark)
