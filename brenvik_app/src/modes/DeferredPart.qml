import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Modes

// A separately loaded part of the application: the loading skeleton until it is loaded, then the part; after
// a failed load, why, with a way to try again.
Rectangle {
    id: root
    // Builds the part's view once it is loaded.
    property Component part: null
    property string wording: "en"
    readonly property string status: load.status
    objectName: "deferred-part"
    color: Theme.colors.pageBg

    DeferredLoad {
        id: load
        wording: root.wording
    }

    Loader {
        objectName: "deferred-part-view"
        anchors.fill: parent
        active: load.status === "loaded"
        sourceComponent: root.part
    }
    Skeleton {
        objectName: "deferred-part-loading"
        visible: load.status === "loading"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        layout: Skeleton.List
        height: 288
        label: "Loading"
        heroHeight: 210
    }
    ColumnLayout {
        objectName: "deferred-part-failure"
        visible: load.status === "failed"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 12
        Text {
            objectName: "deferred-part-failure-text"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: load.failureText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
        }
        Btn {
            objectName: "deferred-part-retry"
            Layout.alignment: Qt.AlignHCenter
            kind: "ghost"
            label: load.retryText
            press: function () {
                load.retry();
            }
        }
    }
}
