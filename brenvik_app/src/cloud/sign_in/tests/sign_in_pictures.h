#pragma once

#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QString>

#include <vector>

// The pictures the sign-in views' tests save for a person to look at.
namespace brenvik::sign_in_pictures {

struct Shot {
    const char* name;
    harlune::ui::testing::Look look;
    const char* locale;
};

// Light, dark and Persian right to left.
inline const std::vector<Shot>& lightDarkPersian() {
    static const std::vector<Shot> shots{
        {"light", {false, false}, "en"}, {"dark", {true, false}, "en"}, {"persian", {false, true}, "fa"}};
    return shots;
}

// Saves what the view shows now among the sign-in views' pictures; the file's path.
inline QString savePngOf(harlune::ui::testing::ViewHarness& view, const QString& name) {
    QDir().mkpath(platform::testing::buildPath(QStringLiteral(SIGN_IN_PNG_DIR)));
    const QString path =
        platform::testing::buildPath(QStringLiteral(SIGN_IN_PNG_DIR)) + u'/' + name + QStringLiteral(".png");
    view.grab().save(path);
    return path;
}

} // namespace brenvik::sign_in_pictures
