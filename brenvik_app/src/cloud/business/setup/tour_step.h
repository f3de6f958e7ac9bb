#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brenvik {

// One stop of a guided tour: the view keys of the elements it points at, tried in order, and its texts in a
// wording ("en", "fa" or "faDigits").
struct TourStep {
    using Words = QString (*)(const QString& wording);

    QStringList targets{};
    Words title = nullptr;
    Words body = nullptr;
    // Added after the body when none of the targets is on screen; null for none.
    Words elsewhere = nullptr;

    // The bubble's text: the body, and with no target found the elsewhere text after one space.
    QString text(const QString& wording, bool targetFound) const;
};

// The business home's tour: eight steps from the today view to the help section.
const std::vector<TourStep>& businessTour();

// The bubble's fixed texts in a wording.
namespace tour_words {
// "3 of 8"; in Persian "3 از 8", with Persian digits when asked.
QString counter(const QString& wording, int index, int count);
QString skip(const QString& wording);
QString next(const QString& wording);
QString done(const QString& wording);
} // namespace tour_words

} // namespace brenvik
