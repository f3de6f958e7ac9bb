/*
 * Checks how a pasted model link becomes a download address or is refused. parseGgufLink takes raw
 * text and yields either one normal form or nothing, onDownloadBase moves an address to another
 * server, and lastSegmentFileName finds the name to save under. The tests are tables of input and
 * result, so a new rule for links usually means one more row.
 */
#include "harlune_engine/engine/gguf_link.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// name appears in the failure message, so it should say which rule the row is about.
struct LinkCase {
    const char* name;
    QString link;
    // Empty: the link is refused.
    QString expected;
};

// The normal form that most accepted spellings of the same file must end in: https, the main host,
// "resolve" in place of "blob", and no query or fragment.
const QString kResolved = QStringLiteral("https://huggingface.co/org/repo/resolve/main/Model-Q4_K_M.gguf");

TEST(GgufLink, AcceptsHuggingFaceLinksToModelFiles) {
    const LinkCase cases[] = {
        {"page link becomes the download link", "https://huggingface.co/org/repo/blob/main/Model-Q4_K_M.gguf",
         kResolved},
        {"download link goes through unchanged", kResolved, kResolved},
        {"no scheme gets https", "huggingface.co/org/repo/resolve/main/Model-Q4_K_M.gguf", kResolved},
        {"short alias moves to the main host", "hf.co/org/repo/blob/main/Model-Q4_K_M.gguf", kResolved},
        {"web prefix over http moves to https on the main host",
         "http://www.huggingface.co/org/repo/blob/main/Model-Q4_K_M.gguf", kResolved},
        {"query and fragment are dropped",
         "https://huggingface.co/org/repo/resolve/main/Model-Q4_K_M.gguf?download=true#top", kResolved},
        {"surrounding blanks are trimmed", "  \t" + kResolved + "\n ", kResolved},
        {"capital extension", "https://huggingface.co/org/repo/resolve/main/MODEL.GGUF",
         "https://huggingface.co/org/repo/resolve/main/MODEL.GGUF"},
        {"only the first blob becomes resolve", "https://huggingface.co/org/blob/blob/main/m.gguf",
         "https://huggingface.co/org/resolve/blob/main/m.gguf"},
        {"encoded characters stay encoded", "https://huggingface.co/org/repo/resolve/main/my%20model.gguf",
         "https://huggingface.co/org/repo/resolve/main/my%20model.gguf"},
        {"host names compare without case", "https://HuggingFace.CO/org/repo/resolve/main/Model-Q4_K_M.gguf",
         kResolved},
        {"port and user name are not kept",
         "https://someone@huggingface.co:8443/org/repo/resolve/main/Model-Q4_K_M.gguf", kResolved},
    };
    for (const LinkCase& c : cases) {
        // Called without a base, so the results stay on the main host.
        const std::optional<QUrl> url = parseGgufLink(c.link);
        // Stops the test on a refused link, because the next line reads the value inside the
        // optional.
        ASSERT_TRUE(url.has_value()) << c.name;
        // Fully encoded text keeps "%20" as it is. The default form of toString would show it as a
        // space and hide whether the encoding survived.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), c.expected) << c.name;
    }
}

TEST(GgufLink, RefusesOtherAndHostileLinks) {
    // The host has to match as a whole, so neither a longer name that starts with it nor its
    // appearance in the path is enough. The extension counts only at the end of the path, not in a
    // query or fragment. Encoded slashes, backslashes and NUL are refused because decoding would
    // put them into the file name: "..%2F..%2F.bashrc.gguf" would read "../../.bashrc.gguf".
    const LinkCase cases[] = {
        {"empty", "", {}},
        {"blank", "   \n", {}},
        {"another host", "https://example.com/org/repo/resolve/main/m.gguf", {}},
        {"look-alike host", "https://huggingface.co.example.com/org/repo/resolve/main/m.gguf", {}},
        {"host name inside the path", "https://example.com/huggingface.co/m.gguf", {}},
        {"host with a trailing dot", "https://huggingface.co./org/repo/resolve/main/m.gguf", {}},
        {"partial file", "https://huggingface.co/org/repo/resolve/main/m.gguf.part", {}},
        {"not a model file", "https://huggingface.co/org/repo/resolve/main/README.md", {}},
        {"extension only in the query", "https://huggingface.co/org/repo/resolve/main/README.md?f=.gguf", {}},
        {"extension only in the fragment", "https://huggingface.co/org/repo#m.gguf", {}},
        {"folder", "https://huggingface.co/org/repo/resolve/main/", {}},
        {"encoded slashes climbing out",
         "https://huggingface.co/org/repo/resolve/main/..%2F..%2F.bashrc.gguf",
         {}},
        {"encoded backslash", "https://huggingface.co/org/repo/resolve/main/..%5Cevil.gguf", {}},
        {"encoded NUL", "https://huggingface.co/org/repo/resolve/main/evil%00.gguf", {}},
        {"does not parse", "https://[huggingface.co/m.gguf", {}},
        {"another scheme", "ftp://huggingface.co/org/repo/resolve/main/m.gguf", {}},
        {"script link", "javascript:alert(1)//huggingface.co/m.gguf", {}},
    };
    for (const LinkCase& c : cases) {
        const std::optional<QUrl> url = parseGgufLink(c.link);
        // The message is built only when the check fails, which means there is a value, so reading
        // url here never touches an empty optional.
        EXPECT_FALSE(url.has_value()) << c.name << " gave " << url->toString().toStdString();
    }
}

TEST(GgufLink, DownloadsComeFromTheGivenBase) {
    // The base has a path of its own, which must stay in front: "org/repo" ends up under
    // "/mirror/".
    const QUrl base(QStringLiteral("http://127.0.0.1:4567/mirror/"));
    EXPECT_EQ(parseGgufLink("hf.co/org/repo/blob/main/m.gguf", base)->toString(),
              "http://127.0.0.1:4567/mirror/org/repo/resolve/main/m.gguf");
    // Unlike parseGgufLink, onDownloadBase keeps the query; only the server and the path in front
    // change.
    EXPECT_EQ(onDownloadBase(QUrl(kResolved + "?download=true"), base).toString(),
              "http://127.0.0.1:4567/mirror/org/repo/resolve/main/Model-Q4_K_M.gguf?download=true");
    const QUrl elsewhere(QStringLiteral("https://example.com/voices/alba.onnx"));
    // An address on any other host comes back as it was, so the base does not capture unrelated
    // downloads.
    EXPECT_EQ(onDownloadBase(elsewhere, base), elsewhere);
}

TEST(GgufLink, FileNameIsTheDecodedLastSegment) {
    EXPECT_EQ(lastSegmentFileName(QUrl("https://huggingface.co/o/r/resolve/main/my%20model.gguf")),
              "my model.gguf");
    // A path ending in a slash has an empty last segment and so no file name.
    EXPECT_EQ(lastSegmentFileName(QUrl("https://huggingface.co/o/r/resolve/main/")), std::nullopt);
    // The check has to follow the decoding: "%2E%2E" looks harmless until it becomes "..", and
    // "a%2Fb.gguf" in the next line becomes a name with a slash in it.
    EXPECT_EQ(lastSegmentFileName(QUrl("https://huggingface.co/o/r/%2E%2E")), std::nullopt);
    EXPECT_EQ(lastSegmentFileName(QUrl("https://huggingface.co/o/r/a%2Fb.gguf")), std::nullopt);
}

} // namespace
} // namespace harlune
