#pragma once

namespace harlune::ui {

/** @brief Registers the chat page with the shell. */
void registerChatPages();

} // namespace harlune::ui
