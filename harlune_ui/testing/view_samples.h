#pragma once

#include "harlune_ui/testing/view_harness.h"

#include <QList>
#include <QSize>
#include <QString>

namespace harlune::ui::testing {

/** A sample of a component in English and in Persian; `%1` in the QML stands for the sample's text. */
struct Sample {
    const char* name;
    QString qml;
    QString english;
    QString persian;
    QSize size{520, 160};
};

/** Every sample renders in light, dark and right-to-left Persian; the PNGs are for a person to look at. */
void expectRendersInEveryLook(ViewHarness& view, const QList<Sample>& samples);

/**
 * With very long and with empty texts every sample still loads, and no text paints outside its box or the
 * window (text in a Flickable scrolls instead). Samples named in `naturalWidth` are skipped.
 */
void expectTextsStayInside(ViewHarness& view, const QList<Sample>& samples,
                           const QStringList& naturalWidth = {});

} // namespace harlune::ui::testing
