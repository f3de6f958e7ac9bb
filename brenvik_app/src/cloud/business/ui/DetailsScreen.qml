import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.AddressPicker
import Brenvik.Skeleton
import Brenvik.BusinessPages

// "Details and hours": the business's details in panels, each saving only its own fields.
Item {
    id: root
    property var hubPage: null
    property var model: null
    property string wording: "en"
    property string pictureBase: ""
    readonly property alias screenState: screen
    readonly property var words: screen.words
    readonly property var saveLabels: screen.saveLabels
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    DetailsScreenState {
        id: screen
        engine: root.model
        wording: root.wording
        pictureBase: root.pictureBase
        context: root
        onEngineChanged: if (engine) load()
        Component.onCompleted: if (engine) load()
    }

    component PanelTitle: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.bold: true
        font.pointSize: 15 * Theme.pt
    }
    component Counter: Text {
        Layout.alignment: Qt.AlignRight
        textFormat: Text.PlainText
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 11 * Theme.pt
    }
    component SaveButton: Btn {
        property string key: ""
        objectName: "save-" + key
        Layout.alignment: Qt.AlignRight
        kind: "primary"
        small: true
        label: root.saveLabels[key] || ""
        enabled: !screen.saving
        press: () => screen.save(key)
    }
    component Card: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 32
        radius: 14
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        ColumnLayout {
            id: inner
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 10
        }
    }

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(parent.width - 32, 760)
        spacing: 14

        Text {
            objectName: "details-title"
            Layout.fillWidth: true
            text: root.words.title || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.bold: true
            font.pointSize: 20 * Theme.pt
        }
        Text {
            objectName: "details-error"
            visible: screen.state === "error"
            Layout.fillWidth: true
            text: screen.loadError
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Skeleton {
            objectName: "details-loading"
            visible: screen.state === "loading"
            Layout.fillWidth: true
            Layout.preferredHeight: 360
            layout: Skeleton.Settings
            label: root.words.loading || ""
        }

        ColumnLayout {
            objectName: "details-panels"
            visible: screen.state === "ready"
            Layout.fillWidth: true
            spacing: 14

            Card {
                PanelTitle { text: root.words.business || "" }
                Field {
                    Layout.fillWidth: true
                    label: root.words.name || ""
                    TextInputField {
                        objectName: "details-name"
                        Layout.fillWidth: true
                        text: screen.name.text
                        inputMethodHints: Qt.ImhNoPredictiveText
                        onTextEdited: screen.name.text = text
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: root.words.phone || ""
                    TextInputField {
                        objectName: "details-phone"
                        Layout.fillWidth: true
                        text: screen.phone.text
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Text.AlignLeft
                        onTextEdited: screen.phone.text = text
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: root.words.email || ""
                    TextInputField {
                        objectName: "details-email"
                        Layout.fillWidth: true
                        text: screen.email.text
                        inputMethodHints: Qt.ImhEmailCharactersOnly
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Text.AlignLeft
                        onTextEdited: screen.email.text = text
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: root.words.about || ""
                    TextArea {
                        objectName: "details-about"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 64
                        Layout.maximumHeight: 112
                        text: screen.about.text
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        horizontalAlignment: Text.AlignLeft
                        background: Rectangle {
                            color: Theme.theme.inputFill
                            radius: Theme.theme.inputRadius
                            border.width: Theme.theme.inputBorderWidth
                            border.color: Theme.theme.inputBorder
                        }
                        onTextChanged: {
                            if (text.length > screen.aboutLimit)
                                text = text.slice(0, screen.aboutLimit)
                            if (screen.about.text !== text)
                                screen.about.text = text
                        }
                    }
                }
                Counter { objectName: "details-about-counter"; text: screen.aboutCounter }
                Field {
                    visible: screen.languageItems.length > 0
                    Layout.fillWidth: true
                    label: root.words.language || ""
                    Dropdown {
                        objectName: "details-language"
                        Layout.fillWidth: true
                        items: screen.languageItems
                        value: screen.languageChoice
                        change: v => screen.chooseLanguage(v === undefined || v === null ? "" : v)
                    }
                }
                Text {
                    visible: screen.languageItems.length > 0
                    Layout.fillWidth: true
                    text: root.words.languageHelp || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 12 * Theme.pt
                }
                SaveButton { key: "details" }
            }

            Card {
                PanelTitle { text: root.words.company || "" }
                Field {
                    Layout.fillWidth: true
                    label: root.words.companyLabel || ""
                    TextInputField {
                        objectName: "details-company-name"
                        Layout.fillWidth: true
                        maximumLength: screen.companyLimit
                        text: screen.companyName.text
                        onTextEdited: screen.companyName.text = text
                    }
                }
                Counter { objectName: "details-company-counter"; text: screen.companyCounter }
                SaveButton { key: "company-name" }
            }

            Card {
                PanelTitle { text: root.words.cuisine || "" }
                Field {
                    Layout.fillWidth: true
                    label: root.words.cuisineLabel || ""
                    TextInputField {
                        objectName: "details-cuisine"
                        Layout.fillWidth: true
                        text: screen.cuisine.text
                        onTextEdited: screen.cuisine.text = text
                    }
                }
                SaveButton { key: "cuisine" }
            }

            Card {
                PanelTitle { text: root.words.place || "" }
                AddressPicker {
                    objectName: "details-place"
                    Layout.fillWidth: true
                    spot: screen.spot
                    appModel: root.model
                }
                SaveButton { key: "place" }
            }

            Card {
                PanelTitle { text: root.words.hours || "" }
                DetailsHoursEditor {
                    objectName: "details-hours"
                    Layout.fillWidth: true
                    editor: screen.hoursEditor
                }
                SaveButton { key: "hours" }
            }

            Card {
                PanelTitle { text: root.words.pictures || "" }
                DetailsPictureTile {
                    Layout.fillWidth: true
                    label: root.words.logo || ""
                    kind: "logo"
                    current: screen.logo
                    pictureBase: root.pictureBase
                    engine: root.model
                    wording: root.wording
                }
                DetailsPictureTile {
                    Layout.fillWidth: true
                    label: root.words.cover || ""
                    kind: "cover"
                    current: screen.cover
                    pictureBase: root.pictureBase
                    engine: root.model
                    wording: root.wording
                }
            }
        }
    }
}
