/*
 * Checks how sourcePath() and buildPath() resolve names against the checkout and the build folder.
 * The tests go from plain relative names to names relative to the build folder, absolute names and
 * untidy ones. Several compare two spellings of one path, so they hold wherever the checkout lies,
 * but the file checks need a real checkout and a CMake build folder.
 */
#include "platform/testing/checkout_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using platform::testing::buildPath;
using platform::testing::sourcePath;

TEST(CheckoutPaths, RelativePathsLandUnderTheirOwnRoot) {
    EXPECT_TRUE(QFileInfo(sourcePath(QStringLiteral("platform/testing/checkout_paths.h"))).isFile());
    EXPECT_TRUE(QFileInfo(buildPath(QStringLiteral("CMakeCache.txt"))).isFile());
    // CMake writes its cache into the build folder, so finding it under the source root would mean
    // the roots coincide.
    EXPECT_FALSE(QFileInfo::exists(sourcePath(QStringLiteral("CMakeCache.txt"))))
        << "the two roots are one folder or swapped";
    EXPECT_TRUE(QDir::isAbsolutePath(sourcePath(QStringLiteral("platform"))));
    EXPECT_TRUE(QDir::isAbsolutePath(buildPath(QStringLiteral("platform"))));
    // This program is one of the build's outputs.
    EXPECT_TRUE(QCoreApplication::applicationFilePath().startsWith(buildPath(QString()) + u'/'));
}

TEST(CheckoutPaths, ThisFileIsFoundThroughItsOwnName) {
    // Relative to the root where the build maps the compiler's file names, absolute where it does not.
    const QFileInfo self(sourcePath(QStringLiteral(__FILE__)));
    EXPECT_TRUE(self.isFile()) << self.filePath().toStdString();
    EXPECT_EQ(self.fileName(), QStringLiteral("checkout_paths_test.cpp"));
    EXPECT_EQ(self.absolutePath(), sourcePath(QStringLiteral("platform/testing/tests")));
}

TEST(CheckoutPaths, AFileNameRelativeToTheBuildFolderIsTakenFromThere) {
    // What ccache hands the compiler for a file compiled on its own, with the build folder inside the
    // checkout.
    const QString fromBuild =
        QDir(buildPath(QString())).relativeFilePath(sourcePath(QStringLiteral("platform")));
    // The case needs a build folder below the checkout: from "build" the path is "../platform",
    // from "out/debug" it is "../../platform".
    ASSERT_TRUE(fromBuild.startsWith(QStringLiteral("../"))) << fromBuild.toStdString();
    EXPECT_EQ(sourcePath(fromBuild + QStringLiteral("/testing/checkout_paths.h")),
              sourcePath(QStringLiteral("platform/testing/checkout_paths.h")));
}

TEST(CheckoutPaths, AbsolutePathsAreOnlyCleaned) {
    // An absolute path ignores the root: "bin/.." cancels out and the double slash becomes one.
    EXPECT_EQ(sourcePath(QStringLiteral("/usr/bin/../bin//go")), QStringLiteral("/usr/bin/go"));
    EXPECT_EQ(buildPath(QStringLiteral("/tmp/./pictures/")), QStringLiteral("/tmp/pictures"));
}

TEST(CheckoutPaths, RelativePathsAreCleaned) {
    EXPECT_EQ(sourcePath(QStringLiteral("platform/./testing/../testing//checkout_paths.h")),
              sourcePath(QStringLiteral("platform/testing/checkout_paths.h")));
    EXPECT_EQ(buildPath(QStringLiteral("pictures/")), buildPath(QStringLiteral("pictures")));
    // A dot and an empty name both mean the root itself, without a trailing slash or dot.
    EXPECT_EQ(buildPath(QStringLiteral(".")), buildPath(QString()));
    // "pictures/.." is dropped as text, so the cache is found even when no pictures folder exists.
    EXPECT_TRUE(QFileInfo(buildPath(QStringLiteral("pictures/../CMakeCache.txt"))).isFile());
}

} // namespace
