#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <optional>

class QQuickItem;

namespace brenvik {

// Nothing goes to the business's Google profile unseen: the reply text in an editable dialog over
// `context`, which answers the field's text exactly as it stands (empty too) when the post button is
// pressed, and nothing when cancelled or closed otherwise. `suggested`: the AI wrote the text; `replacing`:
// it replaces a reply customers already see. The caller sends it.
QCoro::Task<std::optional<QString>> showGoogleReplyApproval(QQuickItem* context, QString text,
                                                            bool suggested = false, bool replacing = false);

// The dialog's title, note (empty for none) and post button label: the title and note follow `suggested`
// first, the button follows `replacing`.
QVariantMap googleReplyApprovalTexts(const QString& wording, bool suggested, bool replacing);

// The most the field holds; longer typing or pasting is cut here.
inline constexpr int kGoogleReplyMaxLength = 4096;

} // namespace brenvik
