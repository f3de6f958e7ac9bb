import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SocialFields
import Harlune.Ui.Setup

// The owner's real details of one app's website, put on it in one save. All state is in `details`.
Rectangle {
    id: page
    property QtObject model: null
    property int appId: 0
    property bool justMade: false
    property alias details: details
    readonly property var w: details.words
    objectName: "business-details-page"
    color: Theme.colors.pageBg

    BusinessDetailsModel {
        id: details
        objectName: "business-details-model"
        model: page.model
        appId: page.appId
        justMade: page.justMade
        view: page
    }
    Component.onCompleted: details.loadDetails()

    // A section's body, padded inside its card.
    component SectionBody: Item {
        default property alias content: inner.data
        property alias spacing: inner.spacing
        implicitHeight: inner.implicitHeight + 32
        StretchColumn {
            id: inner
            x: 20
            y: 16
            width: parent.width - 40
        }
    }

    // App bar.
    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        color: Theme.colors.surface
        Text {
            objectName: "details-title"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: laterButton.left
            anchors.rightMargin: 12
            text: page.w.title
            color: Theme.colors.ink
            font: Theme.titleFont(19)
            elide: Text.ElideRight
        }
        Btn {
            id: laterButton
            objectName: "details-later"
            visible: details.justMade
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 12
            kind: "ghost"
            label: page.w.later
            press: details.canLeave ? () => details.leave() : null
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.lineColor
        }
    }

    // Loading, or the load's failure.
    Item {
        anchors.fill: parent
        anchors.topMargin: bar.height
        visible: !details.loaded
        Spinner {
            objectName: "details-loading"
            anchors.centerIn: parent
            visible: !details.hasError
            size: 28
        }
        Text {
            id: loadError
            objectName: "details-load-error"
            anchors.centerIn: parent
            width: Math.min(loadErrorWidth.implicitWidth, parent.width - 48)
            visible: details.hasError
            text: details.error
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            NaturalWidth { id: loadErrorWidth; of: loadError }
        }
    }

    Flickable {
        id: scroller
        objectName: "details-scroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        visible: details.loaded
        contentWidth: width
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            x: Math.round((scroller.width - width) / 2)
            y: 16
            width: Math.min(760, scroller.width - 32)
            spacing: 16

            Muted {
                objectName: "details-intro"
                Layout.fillWidth: true
                size: 13.5
                text: details.intro
            }

            Rectangle {
                objectName: "details-examples"
                visible: details.hasExamples
                Layout.fillWidth: true
                implicitHeight: examplesText.implicitHeight + 24
                radius: 8
                color: Theme.alpha(Theme.amber, 0.12)
                border.width: 1
                border.color: Theme.alpha(Theme.amber, 0.5)
                Text {
                    id: examplesText
                    objectName: "details-examples-text"
                    anchors.fill: parent
                    anchors.margins: 12
                    text: details.examplesText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    wrapMode: Text.Wrap
                }
            }

            Section {
                objectName: "details-contact"
                Layout.fillWidth: true
                title: page.w.contact
                SectionBody {
                    spacing: 14
                    BusinessDetailsField {
                        Layout.fillWidth: true
                        key: "details-name"
                        label: page.w.name
                        controller: details.name
                    }
                    BusinessDetailsField {
                        Layout.fillWidth: true
                        key: "details-phone"
                        label: page.w.phone
                        inputHints: Qt.ImhDialableCharactersOnly
                        controller: details.phone
                    }
                    BusinessDetailsField {
                        Layout.fillWidth: true
                        key: "details-email"
                        label: page.w.email
                        inputHints: Qt.ImhEmailCharactersOnly
                        controller: details.email
                    }
                    BusinessDetailsField {
                        Layout.fillWidth: true
                        key: "details-address"
                        label: page.w.address
                        hint: page.w.addressHint
                        lines: 2
                        controller: details.address
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Btn {
                            objectName: "details-map"
                            kind: "ghost"
                            small: true
                            iconName: "edit_location"
                            label: details.mapLabel
                            press: () => details.chooseOnMap()
                        }
                        Btn {
                            objectName: "details-check-map"
                            visible: details.canCheckOnMap
                            kind: "ghost"
                            small: true
                            iconName: "map"
                            label: page.w.checkOnMap
                            press: () => details.checkOnMap()
                        }
                    }
                    BusinessDetailsField {
                        Layout.fillWidth: true
                        key: "details-hours"
                        label: page.w.hours
                        hint: page.w.hoursHint
                        controller: details.hours
                    }
                    BusinessDetailsField {
                        Layout.fillWidth: true
                        key: "details-about"
                        label: page.w.about
                        hint: page.w.aboutHint
                        lines: 3
                        controller: details.about
                        mic: details.aboutMic
                        micPress: () => details.toggleDictation("about")
                    }
                }
            }

            Section {
                objectName: "details-social"
                Layout.fillWidth: true
                title: page.w.socialMedia
                Item {
                    implicitHeight: socialFields.implicitHeight + 32
                    SocialFields {
                        id: socialFields
                        objectName: "socials-" + (details.loaded ? "true" : "false")
                        x: 20
                        y: 16
                        width: parent.width - 40
                        startOpen: false
                        controllers: details.socials
                    }
                }
            }

            Section {
                objectName: "details-list-section"
                Layout.fillWidth: true
                title: details.listSectionTitle
                SectionBody {
                    spacing: 12
                    Muted {
                        objectName: "details-list-intro"
                        Layout.fillWidth: true
                        size: 12.5
                        text: details.listIntro
                    }
                    BusinessDetailsField {
                        Layout.fillWidth: true
                        key: "details-list"
                        label: page.w.listField
                        hint: page.w.listHint
                        lines: 4
                        controller: details.listText
                        mic: details.listMic
                        micPress: () => details.toggleDictation("list")
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Btn {
                            objectName: "details-list-photos"
                            small: true
                            iconName: "camera"
                            label: page.w.listPhotos
                            press: () => details.addListPhotos()
                        }
                        Btn {
                            objectName: "details-list-file"
                            kind: "ghost"
                            small: true
                            iconName: "description"
                            label: page.w.listFile
                            press: () => details.addListFile()
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        visible: details.listPhotos.length > 0
                        spacing: 8
                        Repeater {
                            model: details.listPhotos
                            Rectangle {
                                id: chip
                                required property var modelData
                                required property int index
                                objectName: "details-list-photo-" + index
                                width: Math.min(chipRow.implicitWidth + 20, form.width)
                                height: 30
                                radius: 15
                                color: Theme.colors.pageBg
                                border.width: 1
                                border.color: Theme.colors.lineColor
                                Row {
                                    id: chipRow
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 10
                                    spacing: 6
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, form.width - 60)
                                        text: chip.modelData.name
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.pointSize: 12 * Theme.pt
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    T.AbstractButton {
                                        objectName: "details-list-photo-remove-" + chip.index
                                        anchors.verticalCenter: parent.verticalCenter
                                        implicitWidth: 20
                                        implicitHeight: 20
                                        focusPolicy: Qt.StrongFocus
                                        Accessible.role: Accessible.Button
                                        Accessible.name: page.w.remove + " " + chip.modelData.name
                                        onClicked: details.removeListPhoto(chip.index)
                                        contentItem: Icon { name: "close"; size: 16; color: Theme.colors.inkMuted }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Section {
                objectName: "details-photos"
                Layout.fillWidth: true
                title: page.w.photos
                SectionBody {
                    spacing: 12
                    Muted {
                        Layout.fillWidth: true
                        size: 12.5
                        text: page.w.photosIntro
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: details.photoKinds
                            Btn {
                                required property var modelData
                                objectName: "details-photo-" + modelData.kind
                                kind: "ghost"
                                small: true
                                iconName: "add_a_photo"
                                label: modelData.label
                                press: () => details.addPhotosOfKind(modelData.kind)
                            }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        visible: details.photos.length > 0
                        spacing: 8
                        Repeater {
                            model: details.photos
                            Rectangle {
                                id: thumb
                                required property var modelData
                                required property int index
                                objectName: "details-photo-thumb-" + index
                                width: 92
                                height: 72
                                radius: 8
                                clip: true
                                color: Theme.colors.lineColor
                                Image {
                                    anchors.fill: parent
                                    source: thumb.modelData.source
                                    sourceSize.width: 184
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                }
                                Rectangle {
                                    anchors.left: parent.left
                                    anchors.bottom: parent.bottom
                                    width: kindText.implicitWidth + 10
                                    height: kindText.implicitHeight + 4
                                    color: "#99000000"
                                    Text {
                                        id: kindText
                                        objectName: "details-photo-kind-" + thumb.index
                                        anchors.centerIn: parent
                                        text: thumb.modelData.label
                                        color: "white"
                                        font.family: Theme.plex
                                        font.pointSize: 10 * Theme.pt
                                    }
                                }
                                T.AbstractButton {
                                    objectName: "details-photo-remove-" + thumb.index
                                    anchors.top: parent.top
                                    anchors.right: parent.right
                                    anchors.margins: 3
                                    implicitWidth: 22
                                    implicitHeight: 22
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: page.w.remove + " " + thumb.modelData.label
                                    onClicked: details.removePhoto(thumb.index)
                                    background: Rectangle { radius: 11; color: "#99000000" }
                                    contentItem: Item { Icon { anchors.centerIn: parent; name: "close"; size: 14; color: "white" } }
                                }
                            }
                        }
                    }
                    SwitchRow {
                        objectName: "details-improve"
                        Layout.fillWidth: true
                        label: page.w.improve
                        value: details.improvePhotos
                        change: (on) => { details.improvePhotos = on }
                    }
                    Muted {
                        Layout.fillWidth: true
                        size: 12.5
                        text: page.w.improveLine
                    }
                }
            }

            ColumnLayout {
                visible: details.hasExamples
                Layout.fillWidth: true
                spacing: 2
                CheckBox {
                    id: replaceBox
                    objectName: "details-replace"
                    Layout.fillWidth: true
                    text: page.w.replaceExamples
                    checked: details.replaceExamples
                    onToggled: details.replaceExamples = checked
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    palette.windowText: Theme.colors.ink
                }
                Muted {
                    Layout.fillWidth: true
                    Layout.leftMargin: replaceBox.indicator.width + replaceBox.spacing + replaceBox.leftPadding
                    size: 12.5
                    text: page.w.replaceExamplesLine
                }
            }

            Text {
                objectName: "details-error"
                visible: details.hasError
                Layout.fillWidth: true
                text: details.error
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                wrapMode: Text.Wrap
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "details-save"
                    kind: "primary"
                    iconName: "check"
                    label: details.saveLabel
                    press: details.canSave ? () => details.save() : null
                }
                Muted {
                    objectName: "details-saving-note"
                    visible: details.saving
                    Layout.fillWidth: true
                    size: 12.5
                    text: page.w.savingNote
                }
            }
        }
    }

    BusinessDetailsDone {
        id: doneDialog
        parent: T.Overlay.overlay
        words: page.w
        lines: details.doneLines
        visible: details.showingDone
        onDone: details.closeDone()
    }
}
