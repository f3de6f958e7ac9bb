import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.BusinessPages

// "Website texts and layout": the website's words, its pages with their sections in order, new pages and
// the pages to take off, over WebsiteTextsScreenState. The hub hands it the session, the tenant, the site
// id (`app`), the engine's model and the wording.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property var app: 0
    property var model: null
    property string wording: "en"
    readonly property alias screenState: screen
    readonly property var words: screen.words
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "website-texts-screen"
    implicitWidth: 640
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    WebsiteTextsScreenState {
        id: screen
        model: root.model
        app: Number(root.app)
        wording: root.wording
        context: root
    }
    Component.onCompleted: screen.start()

    component Para: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 13 * Theme.pt
    }
    // One text field over a WebsiteTextField: one line or three, with its counter when it has a limit.
    component EditField: ColumnLayout {
        id: edit
        property var field: null
        // The inputs' view key; the field's own identifier when empty.
        property string name: ""
        readonly property string inputKey: edit.name !== "" ? edit.name : edit.field ? edit.field.key : ""
        Layout.fillWidth: true
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: edit.field ? edit.field.label : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.family
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        TextInputField {
            id: oneLine
            objectName: edit.field && edit.field.lines === 1 ? edit.inputKey : ""
            visible: edit.field !== null && edit.field.lines === 1
            Layout.fillWidth: true
            font.family: root.family
            horizontalAlignment: Text.AlignLeft
            enabled: edit.field !== null && (edit.field.added || !screen.busy)
            maximumLength: edit.field && edit.field.limit > 0 ? edit.field.limit : 32767
            inputMethodHints: Qt.ImhNone
            text: edit.field ? edit.field.text : ""
            onTextEdited: if (edit.field) edit.field.text = text
        }
        TextArea {
            id: lines
            objectName: edit.field && edit.field.lines > 1 ? edit.inputKey : ""
            visible: edit.field !== null && edit.field.lines > 1
            Layout.fillWidth: true
            Layout.minimumHeight: 72
            enabled: edit.field !== null && (edit.field.added || !screen.busy)
            text: edit.field ? edit.field.text : ""
            wrapMode: TextEdit.Wrap
            color: Theme.colors.ink
            font.family: root.family
            font.pointSize: 13.5 * Theme.pt
            horizontalAlignment: Text.AlignLeft
            inputMethodHints: Qt.ImhMultiLine
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            background: Rectangle {
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: lines.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: lines.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
            }
            onTextChanged: {
                if (!edit.field || edit.field.text === text)
                    return
                edit.field.text = text
                // The field keeps no more than its limit.
                if (edit.field.text !== text)
                    text = edit.field.text
            }
        }
        Text {
            objectName: edit.inputKey !== "" ? "counter-" + edit.inputKey : ""
            visible: edit.field !== null && edit.field.limit > 0
            Layout.fillWidth: true
            text: edit.field ? edit.field.counter : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.colors.inkMuted
            font.family: root.family
            font.pointSize: 11 * Theme.pt
        }
    }
    component IconAction: Btn {
        property string tip: ""
        kind: "ghost"
        small: true
        Accessible.name: tip
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
    }

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(parent.width - 32, 760)
        spacing: 14

        Text {
            objectName: "website-texts-title"
            Layout.fillWidth: true
            text: root.words.title || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
            font.pointSize: 20 * Theme.pt
            font.weight: Font.DemiBold
        }
        Skeleton {
            objectName: "website-texts-loading"
            visible: screen.busy && !screen.hasData
            Layout.fillWidth: true
            Layout.preferredHeight: 360
            layout: Skeleton.Settings
            label: root.words.loading || ""
        }
        RowLayout {
            visible: screen.error !== ""
            Layout.fillWidth: true
            spacing: 10
            Para {
                objectName: "website-texts-error"
                text: screen.error
                color: Theme.colors.redInk
            }
            Btn {
                objectName: "website-texts-retry"
                small: true
                label: root.words.tryAgain || ""
                press: screen.busy ? null : () => screen.reload()
            }
        }

        ColumnLayout {
            objectName: "website-texts-form"
            visible: screen.hasData
            Layout.fillWidth: true
            spacing: 14

            Panel {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 12
                    Repeater {
                        model: screen.topFields
                        EditField { field: modelData }
                    }
                }
            }
            Para {
                objectName: "texts-look-in-design"
                text: root.words.lookInDesign || ""
                color: Theme.colors.inkMuted
                font.pointSize: 12.5 * Theme.pt
            }

            Repeater {
                model: screen.pages
                PanelFold {
                    id: card
                    required property var modelData
                    readonly property var page: modelData
                    objectName: "page-card/" + page.pageId
                    Layout.fillWidth: true
                    key: "page-fold/" + page.pageId
                    title: page.title
                    ColumnLayout {
                        spacing: 12
                        EditField { field: card.page.titleField }
                        Repeater {
                            model: card.page.sections
                            ColumnLayout {
                                id: section
                                required property var modelData
                                readonly property int position: modelData.position
                                Layout.fillWidth: true
                                spacing: 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 4
                                    Text {
                                        objectName: "section-heading/" + card.page.pageId + "/" + section.position
                                        Layout.fillWidth: true
                                        text: section.modelData.heading
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
                                        color: Theme.colors.ink
                                        font.family: root.family
                                        font.pointSize: 13.5 * Theme.pt
                                        font.weight: Font.Bold
                                        elide: Text.ElideRight
                                    }
                                    IconAction {
                                        objectName: "section-up/" + card.page.pageId + "/" + section.position
                                        iconName: "expand_less"
                                        tip: root.words.moveUp || ""
                                        press: !screen.busy && section.modelData.up
                                               ? () => screen.moveSection(card.page.pageId, section.position, -1) : null
                                    }
                                    IconAction {
                                        objectName: "section-down/" + card.page.pageId + "/" + section.position
                                        iconName: "expand"
                                        tip: root.words.moveDown || ""
                                        press: !screen.busy && section.modelData.down
                                               ? () => screen.moveSection(card.page.pageId, section.position, 1) : null
                                    }
                                    IconAction {
                                        objectName: "section-remove/" + card.page.pageId + "/" + section.position
                                        iconName: "delete"
                                        tip: root.words.removeSection || ""
                                        press: !screen.busy
                                               ? () => screen.removeSection(card.page.pageId, section.position) : null
                                    }
                                }
                                Repeater {
                                    model: section.modelData.fields
                                    EditField {
                                        field: modelData
                                        name: section.modelData.added
                                              ? "new-section/" + card.page.pageId + "/" + section.position + "/" + index
                                              : ""
                                    }
                                }
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: screen.addButtons
                                Btn {
                                    objectName: "add-section/" + card.page.pageId + "/" + modelData.type
                                    small: true
                                    iconName: "add"
                                    label: modelData.label
                                    press: screen.busy ? null : () => screen.addSection(card.page.pageId, modelData.type)
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: root.words.removeFromWebsite || ""
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: root.family
                                font.pointSize: 13.5 * Theme.pt
                            }
                            KitSwitch {
                                objectName: "hide-page/" + card.page.pageId
                                checked: card.page.hidden
                                enabled: !screen.busy
                                Accessible.name: root.words.removeFromWebsite || ""
                                onToggled: {
                                    const wanted = checked
                                    checked = Qt.binding(() => card.page.hidden)
                                    screen.setPageHidden(card.page.pageId, wanted)
                                }
                            }
                        }
                    }
                }
            }

            Repeater {
                model: screen.newPages
                Panel {
                    required property var modelData
                    objectName: "new-page/" + modelData.index
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 10
                        Text {
                            objectName: "new-page-heading/" + modelData.index
                            Layout.fillWidth: true
                            text: modelData.heading
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: root.family
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        EditField {
                            field: modelData.field
                            name: "new-page-text/" + modelData.index
                        }
                        Btn {
                            objectName: "remove-new-page/" + modelData.index
                            kind: "ghost"
                            small: true
                            iconName: "delete"
                            label: root.words.removeNewPage || ""
                            press: screen.busy ? null : () => screen.removeNewPage(modelData.index)
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Btn {
                    objectName: "add-page"
                    kind: "normal"
                    iconName: "add"
                    label: root.words.addPage || ""
                    press: screen.busy ? null : () => screen.addPage()
                }
                Item { Layout.fillWidth: true }
                Btn {
                    objectName: "save-website-texts"
                    kind: "primary"
                    label: root.words.save || ""
                    press: screen.busy ? null : () => screen.save()
                }
            }
        }
    }
}
