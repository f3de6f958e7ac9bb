#pragma once

#include "harlune_ui/ui/pages/chat/chat_page_model.h"

#include <QString>

namespace harlune::ui {

/** @brief One question and its answer: it stays bound to the chat it was asked in. */
struct ChatPageModel::Turn {
    int number = 0;
    qint64 chatId = 0;
    /** The answer's row key in the messages. */
    QString answerKey{};
    /** The answer's text so far. */
    QString answer{};
    /** Tool notes of the turn still being written; the answer is written after them. */
    int writes = 0;
};

} // namespace harlune::ui
