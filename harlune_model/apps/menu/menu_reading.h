#pragma once

#include "harlune_model/apps/menu_dish.h"
#include "harlune_model/llm/ask_for_json.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace harlune {

// One page the menu screens hand over: its name, and a base64 picture or the page's text.
struct MenuPage {
    std::string name;
    QString content;

    bool operator==(const MenuPage&) const = default;
};

// Photos that give no menu; the sentence tells the owner how to take them again.
class MenuUnreadable : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// Reading a restaurant's menu, pasted or photographed, into dishes with the language model.
namespace MenuReader {

// The dishes of a menu text (its first 40000 characters), every part asked at once and joined in text order,
// the same dish found twice merged. `printed` says the text was copied from photos. Throws BuildError when a
// part gets no usable answer.
QCoro::Task<std::vector<MenuDish>> readText(AskFunction ask, std::string text,
                                            std::optional<QString> model = {}, bool printed = false);
// The text of menu page pictures (base64), copied by a picture-reading model; `firstPage` is the first
// picture's page number among `totalPages`.
QCoro::Task<std::string> copyText(AskFunction ask, QStringList pages, int firstPage,
                                  std::optional<QString> model, int totalPages);
// The dishes on menu page pictures: copied out, then read as text with the default model. Throws
// MenuUnreadable when the pictures hold no menu or no dish.
QCoro::Task<std::vector<MenuDish>> readPhotos(AskFunction ask, QStringList pages, int firstPage,
                                              std::optional<QString> model, int totalPages);

} // namespace MenuReader

} // namespace harlune
