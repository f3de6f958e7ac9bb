/*
 * Gives QML components access to the kit's style functions, which take enumerations where QML
 * passes names. Tone, kind and lamp state names are converted first and the work is then
 * forwarded, so the values themselves are decided in kit_style. Apart from the item lookup,
 * nothing is computed here and no state is kept.
 */
#include "harlune_ui/ui/widgets/kit.h"

#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QVariantMap>

namespace harlune::ui {

PillStyle Kit::pill(const HLColors& colors, const QString& tone) const {
    return pillStyle(colors, toneFromName(tone));
}

BtnStyle Kit::btn(const HLColors& colors, const HLAccent& accent, const QString& kind, bool small, bool big,
                  bool enabled) const {
    return btnStyle(colors, accent, btnKindFromName(kind), small, big, enabled);
}

QColor Kit::lampColor(const QString& state) const {
    // The namespace is spelled out because the member of the same name hides the free function
    // inside this class.
    return harlune::ui::lampColor(lampStateFromName(state));
}

QColor Kit::lampGlow(const QString& state) const {
    return harlune::ui::lampGlow(lampStateFromName(state));
}

int Kit::gridColumns(qreal width, int columns) const {
    return harlune::ui::gridColumns(width, columns);
}

qreal Kit::gridCellWidth(qreal width, int columns, qreal gap) const {
    return harlune::ui::gridCellWidth(width, columns, gap);
}

bool Kit::stacks(qreal width, qreal breakpoint) const {
    return stacksBelow(width, breakpoint);
}

bool Kit::pageHeadInRow(qreal width) const {
    return harlune::ui::pageHeadInRow(width);
}

// The first match wins. Zero also stands for an empty list or no match, so it does not prove that
// the first item is current. An entry that is not a map, or has no "value", compares as an invalid
// variant.
int Kit::shownIndex(const QVariantList& items, const QVariant& current) const {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].toMap().value(QStringLiteral("value")) == current)
            return int(i);
    }
    return 0;
}

QObject* Kit::showSnack(QQuickItem* page, const QString& text) const {
    return harlune::ui::showSnack(page, text);
}

QColor Kit::mix(const QColor& a, const QColor& b, qreal t) const {
    return mixColors(a, b, t);
}

qreal Kit::clamp(qreal value) const {
    return clampFraction(value);
}

} // namespace harlune::ui

#include "moc_kit.cpp"
#include "moc_password_reveal.cpp"
#include "moc_text_controller.cpp"
