#include "harlune_apps/reports/number_guard.h"

#include <QRegularExpression>

namespace harlune {
namespace {

bool near(const std::set<double>& values, double value) {
    const auto it = values.upper_bound(value - 0.006);
    return it != values.end() && *it < value + 0.006;
}

} // namespace

std::vector<NumberGuard::Number> NumberGuard::numbers(const QString& text) {
    static const QRegularExpression time(
        "\\b(\\d{1,2})(?::(\\d{2}))?\\s?(am|pm)\\b|\\b(\\d{1,2}):(\\d{2})\\b",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression written("(\\d+(?:[.,]\\d+)*)\\s?(%|per ?cent)?",
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression thousands("^\\d{1,3}(,\\d{3})+(\\.\\d+)?$");
    std::vector<Number> found;
    QString rest;
    qsizetype from = 0;
    for (auto it = time.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString hour = match.captured(1).isEmpty() ? match.captured(4) : match.captured(1);
        found.push_back({false, hour.toDouble()});
        rest += text.mid(from, match.capturedStart() - from) + u' ';
        from = match.capturedEnd();
    }
    rest += text.mid(from);
    for (auto it = written.globalMatch(rest); it.hasNext();) {
        const auto match = it.next();
        QString number = match.captured(1);
        if (thousands.match(number).hasMatch())
            number.remove(u',');
        else
            number.replace(u',', u'.');
        bool ok = false;
        double value = double(number.trimmed().toLongLong(&ok));
        if (!ok)
            value = number.trimmed().toDouble(&ok);
        if (ok)
            found.push_back({!match.captured(2).isEmpty(), value});
    }
    return found;
}

bool NumberGuard::allAllowed(const QString& sentence, const std::set<double>& allowed,
                             const std::set<double>& percents) {
    for (const Number& number : numbers(sentence))
        if (!near(number.percent ? percents : allowed, number.value))
            return false;
    return true;
}

} // namespace harlune
