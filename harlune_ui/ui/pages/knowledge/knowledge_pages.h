#pragma once

namespace harlune::ui {

// Puts the knowledge and assistant pages into the shell's page registry.
void registerKnowledgePages();

} // namespace harlune::ui
