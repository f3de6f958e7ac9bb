/*
 * Holds the decisions of the modify page that need no state: which chat lines sum up the changes,
 * how the allowance is worded, and which photo uses and widths are accepted. ModifyPageModel
 * passes in its draft, allowance and pending text and shows what comes back.
 */
#include "harlune_ui/ui/modify/modify_logic.h"

#include "harlune_ui/ui/modify/modify_words.h"

#include <QRegularExpression>

namespace harlune::ui {

namespace {

// A cut line is 157 characters and the ellipsis, so it stays within the limit.
constexpr int kLongestLine = 160;
constexpr int kCutTo = 157;

// Never ends in the first half of a surrogate pair.
QString cutLine(const QString& line) {
    if (line.size() <= kLongestLine)
        return line;
    int end = kCutTo;
    // If index 156 holds the first half of an emoji, the cut moves to 156 and the emoji is left
    // out whole.
    if (line.at(end - 1).isHighSurrogate())
        --end;
    return line.left(end) + QStringLiteral("…");
}

} // namespace

QStringList confirmSummary(const std::vector<DraftMessage>& chat) {
    // Static, so the pattern is compiled once.
    static const QRegularExpression acknowledgement(QStringLiteral("^(Got it\\. I see|Got your photo)"));
    QStringList lines;
    for (const DraftMessage& message : chat) {
        if (message.mine || message.error)
            continue;
        const qsizetype end = message.text.indexOf(QLatin1Char('\n'));
        const QString first = (end < 0 ? message.text : message.text.left(end)).trimmed();
        if (first.isEmpty() || first.endsWith(QLatin1Char('?')) || acknowledgement.match(first).hasMatch())
            continue;
        const QString shown = cutLine(first);
        // Lines are compared after the cut, so two long ones that differ only past it are listed
        // once.
        if (!lines.contains(shown))
            lines.append(shown);
    }
    return lines;
}

QString allowanceLine(const AiChangeCount& allowance, bool onCloudPlan) {
    // A limit of 0 is still a limit and leads to the used-up sentence; only an unset one gives no
    // text.
    if (!allowance.limit)
        return {};
    const qint64 limit = *allowance.limit;
    // With 3 used of 10 this says 7 are left. A count at or over the limit goes on to the used-up
    // sentence, so the number shown is at least 1.
    if (allowance.used < limit)
        return QString::number(limit - allowance.used) + modify_words::leftOf + QString::number(limit) +
               modify_words::leftThisMonth;
    return modify_words::usedUp + QString::number(limit) + modify_words::usedUpChanges +
           (onCloudPlan ? modify_words::biggerPlan : modify_words::texts) + modify_words::byHand;
}

bool pendingNeedsBubble(const std::vector<DraftMessage>& chat, const QString& pending) {
    if (pending.isEmpty())
        return false;
    return chat.empty() || !chat.back().mine || chat.back().text != pending;
}

int photoWidthFor(const QString& use) {
    // An unknown use also gets 2000, so callers check isPhotoUse() first.
    return use == QStringLiteral("logo") ? 600 : 2000;
}

bool isPhotoUse(const QString& use) {
    return use == QStringLiteral("ai") || use == QStringLiteral("hero") || use == QStringLiteral("logo") ||
           use == QStringLiteral("gallery");
}

} // namespace harlune::ui
