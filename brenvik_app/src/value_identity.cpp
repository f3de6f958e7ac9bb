#include "brenvik_app/src/value_identity.h"

#include <QLocale>

#include <cmath>

namespace brenvik {

namespace {

QString shortestReal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString AppRole::id() const {
    if (!workspace)
        return QStringLiteral("customer");
    return *workspace + QLatin1Char(':') + section.value_or(QString());
}

size_t qHash(const AppRole& role, size_t seed) {
    return qHash(role.id(), seed);
}

QString Spot::toString() const {
    return shortestReal(latitude) + QLatin1Char(',') + shortestReal(longitude) + QLatin1Char(',') + label;
}

} // namespace brenvik
