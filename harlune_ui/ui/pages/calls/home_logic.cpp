#include "harlune_ui/ui/pages/calls/home_logic.h"

#include "harlune_ui/ui/pages/calls/calls_logic.h"

namespace harlune::ui {

HomeStatus homeStatus(const HomeState& state, const QList<Json>& lines) {
    qsizetype connected = 0;
    for (const Json& line : lines)
        connected += columnValue(line, "status") == QLatin1String("connected") ? 1 : 0;
    const qsizetype count = lines.size();
    const QString firstName = state.userName.section(QLatin1Char(' '), 0, 0);

    HomeStatus status;
    status.lamp = !state.aiReady || !state.answering ? QStringLiteral("off")
                  : connected > 0                    ? QStringLiteral("on")
                                                     : QStringLiteral("ring");
    status.eyebrow = count == 0 ? QStringLiteral("No phone line yet")
                                : QStringLiteral("%1 phone line%2 · %3 connected")
                                      .arg(count)
                                      .arg(count == 1 ? QString() : QStringLiteral("s"))
                                      .arg(connected);
    if (!state.aiReady)
        status.headline = QStringLiteral("Let’s finish setting up, ") + firstName + QLatin1Char('.');
    else if (!state.answering)
        status.headline = QStringLiteral("Duz is not answering calls.");
    else if (count == 0)
        status.headline = QStringLiteral("Duz is ready. Connect a phone line next.");
    else if (connected > 0)
        status.headline = QStringLiteral("Duz is answering your calls.");
    else
        status.headline = QStringLiteral("Duz is ready. Your line connects in the next release.");
    if (!state.aiReady)
        status.muted = QStringLiteral("Duz needs an AI before she can talk.");
    else if (!state.usingCloud && !state.usingServer)
        status.muted = QStringLiteral("Everything runs on this computer · thinking with ") + state.modelLabel;
    else if (!state.usingCloud)
        status.muted =
            QStringLiteral("Thinking with ") + state.modelLabel + QStringLiteral(" (your own server)");
    else
        status.muted = QStringLiteral("Thinking with ") + state.modelLabel;
    status.offerConnect = count == 0 && state.aiReady;
    return status;
}

} // namespace harlune::ui
