#pragma once

#include <QString>
#include <QStringView>

namespace brenvik {

// Marks of a protected span: what lies between them keeps its digits and reaches the screen without the
// marks once the text passes through persianDigits.
inline constexpr char16_t spanOpen = u'\uE000';
inline constexpr char16_t spanClose = u'\uE001';

// Persian form of a text: ASCII digits become Persian digits, with the Persian decimal, thousands and
// percent signs next to them and "250p" as Persian digits and the Persian word for pence. E-mail
// addresses, links, IPv4 addresses, phone numbers, isolated calling codes, identifiers mixing letters and
// digits and protected spans keep their Latin digits. A text that needs no work comes back as the same
// (shared) object.
QString persianDigits(const QString& text);

// The value between the marks of a protected span.
QString latinSpan(QStringView value);

// Converts one run that holds no protected span into out.
void persianDigitsRun(QStringView run, QString& out);

// Converts source[start, end) into out, character by character; the neighbour tests look at the whole
// source.
void persianDigitsChars(QStringView source, qsizetype start, qsizetype end, QString& out);

} // namespace brenvik
