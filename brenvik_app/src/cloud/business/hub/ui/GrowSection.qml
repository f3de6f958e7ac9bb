import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Hub

// The frame of a grow-page section: a titled card with an optional action at the end of the title row and
// one content padded by 14: the error text of the latest failed load, else a loading placeholder until the
// first load succeeds, else the section's `body`. Loads when first shown; `state.reload()` loads again.
// Keys: objectName + "-error" and objectName + "-loading".
Section {
    id: root
    property GrowScreenState screen: null
    // "app", "kit" or "results".
    property string kind: ""
    property Component action: null
    property Component body: null
    readonly property GrowSectionState state: GrowSectionState {
        id: section
        screen: root.screen
        kind: root.kind
    }
    readonly property var words: root.screen ? root.screen.words : ({})
    trailing: root.action

    Component.onCompleted: section.reload()

    Item {
        implicitHeight: content.implicitHeight + 28

        StretchColumn {
            id: content
            x: 14
            y: 14
            width: parent.width - 28

            Text {
                objectName: root.objectName + "-error"
                visible: section.error !== ""
                text: section.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Skeleton {
                objectName: root.objectName + "-loading"
                visible: section.error === "" && !section.hasData
                implicitHeight: 288
                layout: Skeleton.List
                label: root.words.loading || ""
            }
            Loader {
                id: bodyHolder
                objectName: root.objectName + "-body"
                active: section.error === "" && section.hasData && root.body !== null
                visible: active
                sourceComponent: root.body
            }
        }
    }
}
