#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQmlComponent;
class QQuickItem;

namespace brenvik {

/** @brief The optional parts of a confirmation question. */
struct ConfirmOptions {
    /** @brief The refusing button's label; "Cancel" in the context's wording when absent. */
    std::optional<QString> no{};
    /** @brief Paints the confirming button red: the action cannot be undone. */
    bool danger{false};
    /** @brief objectName of the confirming button ("confirm-yes" when empty). */
    QString yesKey{};
    /** @brief Views shown in place of the title and the body text. */
    QQmlComponent* titleView{nullptr};
    QQmlComponent* bodyView{nullptr};
};

/**
 * @brief Asks a yes/no question above everything in the window of `context`: true only when the confirming
 * button was pressed; refusing, Escape and a press outside give false, and so does a context that is not
 * shown. The refusing label's wording is the nearest `wording` property at or above `context`.
 */
QCoro::Task<bool> askConfirm(QQuickItem* context, QString body, QString title, QString yes,
                             ConfirmOptions options = {});

/**
 * @brief Asks for one text of at most `maxLength` characters (0: no limit): the text exactly as typed,
 * possibly empty, when the send button was pressed; none when cancelled, dismissed or not shown.
 * `fieldKey` and `sendKey` name the field and the send button ("ask-text-field", "ask-text-send" when empty).
 */
QCoro::Task<std::optional<QString>> askText(QQuickItem* context, QString hint, int maxLength,
                                            QString sendLabel, QString title, QString fieldKey = {},
                                            QString sendKey = {});

/** @brief The nearest non-empty `wording` property at or above `item`; "en" when none says. */
QString wordingAt(const QQuickItem* item);

} // namespace brenvik
