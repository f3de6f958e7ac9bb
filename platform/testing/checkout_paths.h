#pragma once

#include <QString>

// Where test code finds the files of the checkout and of the build. The build hands tests paths relative to
// the repository root (fixtures, scripts, peers) or to the build folder (programs built for the tests,
// pictures they save): an object then reads the same in every clone, and the compiler cache reuses it in
// another folder. Only checkout_paths.cpp holds the two roots.
namespace platform::testing {

// `relative` under the repository root (a path from the build or a __FILE__ made relative to the root); one
// that starts with ".." is a __FILE__ that ccache made relative to the build folder, and is taken from there.
// An absolute path comes back cleaned and otherwise unchanged, so a build that keeps absolute paths still
// works.
QString sourcePath(const QString& relative);

// `relative` under the build folder; an absolute path comes back cleaned and otherwise unchanged.
QString buildPath(const QString& relative);

} // namespace platform::testing
