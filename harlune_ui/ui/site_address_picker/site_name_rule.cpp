#include "harlune_ui/ui/site_address_picker/site_name_rule.h"

#include <QRegularExpression>

namespace harlune::ui {

QString siteNameOf(const QString& text) {
    return text.trimmed().toLower();
}

bool isSiteName(const QString& name) {
    // Anchored to the whole text: a plain "$" would also accept a final line break.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9-]{1,28}[a-z0-9]")));
    return shape.match(name).hasMatch() && !name.contains(QStringLiteral("--"));
}

} // namespace harlune::ui
