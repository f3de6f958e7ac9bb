import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Hub

// The frame of every grow-page section: a titled card (the section's action, when it has one, at the end of the
// title row) over one content padded by 14: the error text of the latest failed load of `section` (a state with
// error, hasData, screen, words, reload() and changed), else a loading placeholder until its first load
// succeeds, else `body`. Loads once, when first shown with a screen. Keys: objectName + "-error",
// objectName + "-loading" and objectName + "-body".
Section {
    id: root
    property QtObject section: null
    property Component body: null
    property var words: root.section ? root.section.words : ({})

    property bool _asked: false

    // The page hands the section its screen once made; the first load waits for it.
    function _loadOnce() {
        if (root._asked || !root.section || !root.section.screen)
            return
        root._asked = true
        root.section.reload()
    }
    Component.onCompleted: root._loadOnce()
    Connections {
        target: root.section
        function onChanged() { root._loadOnce() }
    }

    Item {
        implicitHeight: content.implicitHeight + 28

        StretchColumn {
            id: content
            x: 14
            y: 14
            width: parent.width - 28

            Text {
                objectName: root.objectName + "-error"
                visible: !!root.section && root.section.error !== ""
                text: root.section ? root.section.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Skeleton {
                objectName: root.objectName + "-loading"
                visible: !!root.section && root.section.error === "" && !root.section.hasData
                implicitHeight: 288
                layout: Skeleton.List
                label: root.words.loading || ""
            }
            Loader {
                objectName: root.objectName + "-body"
                active: !!root.section && root.section.error === "" && root.section.hasData && root.body !== null
                visible: active
                sourceComponent: root.body
            }
        }
    }
}
