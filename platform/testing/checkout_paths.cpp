#include "platform/testing/checkout_paths.h"

#include <QDir>

namespace platform::testing {

namespace {

QString under(const char* root, const QString& relative) {
    if (QDir::isAbsolutePath(relative))
        return QDir::cleanPath(relative);
    return QDir::cleanPath(QString::fromUtf8(root) + u'/' + relative);
}

} // namespace

// The roots come from the build (platform/testing/CMakeLists.txt) for this file alone.
QString sourcePath(const QString& relative) {
    // A file compiled on its own (no unity batch) reaches the compiler through ccache, which gives its name
    // relative to the build folder where it lies under the checkout: such a __FILE__ starts with "..".
    if (relative.startsWith(QStringLiteral("../")))
        return under(BRENVIK_BUILD_ROOT, relative);
    return under(BRENVIK_SOURCE_ROOT, relative);
}

QString buildPath(const QString& relative) {
    return under(BRENVIK_BUILD_ROOT, relative);
}

} // namespace platform::testing
