/*
 * Turns a fit into the name, label and tone that the pill shows, and a download fraction into a
 * percentage. One table holds the texts: C++ callers look a row up by its enum value, QML by its
 * name. A new fit needs its own row here, or it takes the texts of the last one.
 */
#include "harlune/ui/desktop/engine_kit/fit_labels.h"

#include <QtGlobal>

#include <array>
#include <cmath>

namespace harlune::desk {

namespace {

struct FitText {
    Fit fit;
    const char16_t* name;
    const char16_t* label;
    const char16_t* tone;
};

constexpr std::array<FitText, 4> kFits = {{
    {Fit::great, u"great", u"Great fit", u"green"},
    {Fit::fits, u"fits", u"Fits", u"blue"},
    {Fit::tight, u"tight", u"Tight", u"amber"},
    {Fit::tooLarge, u"tooLarge", u"Too large", u"red"},
}};

const FitText& textOf(Fit fit) {
    for (const FitText& text : kFits) {
        if (text.fit == fit)
            return text;
    }
    // A value without a row reads as too large, so the returned reference has a row to point to.
    return kFits.back();
}

const FitText* textNamed(const QString& name) {
    for (const FitText& text : kFits) {
        if (name == QStringView(text.name))
            return &text;
    }
    return nullptr;
}

} // namespace

QString fitName(Fit fit) {
    return QString::fromUtf16(textOf(fit).name);
}

QString fitName(const std::optional<Fit>& fit) {
    return fit ? fitName(*fit) : QString();
}

QString fitLabel(Fit fit) {
    return QString::fromUtf16(textOf(fit).label);
}

QString fitTone(Fit fit) {
    return QString::fromUtf16(textOf(fit).tone);
}

QString percentDone(std::optional<double> fraction) {
    // Infinity and NaN count as unknown, so infinity gives 0% and not 100%; finite values are
    // clamped. 0.426 becomes 42.6 + 0.5 = 43.1, floored to 43%.
    const double share = fraction && std::isfinite(*fraction) ? qBound(0.0, *fraction, 1.0) : 0.0;
    return QString::number(int(std::floor(share * 100 + 0.5))) + u'%';
}

QString FitLabels::label(const QString& fit) const {
    const FitText* text = textNamed(fit);
    return text ? QString::fromUtf16(text->label) : QString();
}

QString FitLabels::tone(const QString& fit) const {
    const FitText* text = textNamed(fit);
    return text ? QString::fromUtf16(text->tone) : QString();
}

} // namespace harlune::desk

#include "moc_fit_labels.cpp"
