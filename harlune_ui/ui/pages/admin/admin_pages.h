#pragma once

namespace harlune::ui {

// Puts the automations, contacts, activity, skills, users and settings pages into the shell's page registry.
void registerAdminPages();

} // namespace harlune::ui
