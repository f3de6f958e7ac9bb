#include "harlune/ui/desktop/talk_page/tool_approval.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariant>

#include <utility>

namespace harlune::desk {

namespace {

// A model can send arguments of any size; the question stays readable.
constexpr qsizetype kTextLimit = 4000;
constexpr qsizetype kTitleLimit = 200;

QString capped(const QString& text, qsizetype limit) {
    return text.size() > limit ? text.left(limit) + QChar(0x2026) : text;
}

} // namespace

QString toolApprovalTitle(const ToolBinding& binding) {
    const QString tool = binding.tool.title().value_or(binding.tool.name());
    return QStringLiteral("Allow ") + capped(binding.serverName, kTitleLimit) + QStringLiteral(" \u203A ") +
           capped(tool, kTitleLimit) + u'?';
}

QString toolApprovalText(const ToolBinding& binding, const Json& arguments) {
    const QString json =
        QString::fromStdString(arguments.dump(-1, ' ', false, Json::error_handler_t::replace));
    return capped(binding.tool.description() + QStringLiteral("\n\n") + json, kTextLimit);
}

QCoro::Task<bool> askToolApproval(QPointer<QQuickItem> view, ToolBindingPtr binding, Json arguments) {
    if (!view || !binding)
        co_return false;
    const QUrl source(QStringLiteral("qrc:/Harlune/Desk/TalkPage/ToolApprovalDialog.qml"));
    QVariantMap properties{{QStringLiteral("title"), toolApprovalTitle(*binding)},
                           {QStringLiteral("text"), toolApprovalText(*binding, arguments)}};
    auto asking = harlune::ui::showOverlayDialog(view.data(), source, std::move(properties));
    const QVariant answer = co_await std::move(asking);
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

} // namespace harlune::desk
