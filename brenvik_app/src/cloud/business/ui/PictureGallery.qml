import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.BusinessPages

// The pictures the engine made with AI for the business, each with a way to save it.
Item {
    id: root
    property var model: null
    property string wording: "en"
    readonly property alias galleryState: gallery
    readonly property bool persian: root.wording !== "en"
    readonly property string family: root.persian ? "Noto Sans Arabic" : Theme.plex

    objectName: "picture-gallery"
    implicitWidth: 640
    implicitHeight: 720
    LayoutMirroring.enabled: root.persian
    LayoutMirroring.childrenInherit: true

    PictureGalleryState {
        id: gallery
        engine: root.model
        wording: root.wording
    }
    Component.onCompleted: gallery.open()

    Text {
        id: heading
        objectName: "gallery-title"
        width: parent.width
        text: gallery.words.galleryTitle || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 18 * Theme.pt
        font.weight: Font.Bold
    }
    Item {
        id: body
        anchors.top: heading.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Skeleton {
            objectName: "gallery-loading"
            visible: gallery.status === "loading"
            width: parent.width
            height: 288
            layout: Skeleton.List
        }
        Text {
            objectName: "gallery-error"
            visible: gallery.status === "failed"
            anchors.centerIn: parent
            width: parent.width - 32
            text: gallery.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.redInk
            font.family: root.family
            font.pointSize: 13.5 * Theme.pt
        }
        Text {
            objectName: "gallery-empty"
            visible: gallery.status === "empty"
            anchors.centerIn: parent
            width: parent.width - 32
            text: gallery.words.galleryEmpty || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.inkMuted
            font.family: root.family
            font.pointSize: 13.5 * Theme.pt
        }
        ListView {
            id: list
            objectName: "gallery-list"
            visible: gallery.status === "list"
            anchors.fill: parent
            clip: true
            spacing: 8
            model: gallery.entryCount
            delegate: Item {
                id: entry
                required property int index
                readonly property var entryData: gallery.entries[entry.index] || ({})
                objectName: "gallery-entry-" + index
                width: list.width
                implicitHeight: column.implicitHeight + 32
                height: implicitHeight
                Component.onCompleted: gallery.showEntry(entry.index)

                Column {
                    id: column
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10
                    Text {
                        objectName: "gallery-label"
                        visible: (entry.entryData.label || "") !== ""
                        width: parent.width
                        text: entry.entryData.label || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.colors.ink
                        font.family: root.family
                        font.pointSize: 14 * Theme.pt
                    }
                    Skeleton {
                        objectName: "gallery-picture-loading"
                        visible: entry.entryData.state === "loading" || entry.entryData.state === "idle"
                        width: parent.width
                        height: 120
                        layout: Skeleton.List
                    }
                    Text {
                        objectName: "gallery-picture-error"
                        visible: entry.entryData.state === "failed"
                        width: parent.width
                        text: entry.entryData.error || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.colors.redInk
                        font.family: root.family
                        font.pointSize: 13 * Theme.pt
                    }
                    Image {
                        objectName: "gallery-picture"
                        visible: entry.entryData.state === "loaded"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width
                        height: visible ? Math.min(220, implicitHeight > 0 ? implicitHeight : 220) : 0
                        source: entry.entryData.picture || ""
                        fillMode: Image.PreserveAspectFit
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        Spinner {
                            visible: entry.entryData.busy === true
                            anchors.verticalCenter: parent.verticalCenter
                            size: 16
                        }
                        Btn {
                            id: saveButton
                            objectName: "gallery-save"
                            kind: "ghost"
                            iconName: entry.entryData.busy === true ? "" : "download"
                            label: gallery.words.gallerySave || ""
                            press: entry.entryData.canSave === true ? () => gallery.save(entry.index, saveButton) : null
                        }
                    }
                }
            }
        }
    }
}
