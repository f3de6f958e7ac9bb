import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Agreements
import Brenvik.Skeleton
import Brenvik.Business

// The agreement step: the version with its text, the versions already accepted and, while the current one
// still needs accepting, the signature form.
ColumnLayout {
    id: root
    property PartnerOnboardingState screen
    property string wording: "en"
    readonly property AgreementBodyState viewState: body
    readonly property bool rtl: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 12

    AgreementBodyState {
        id: body
        screen: root.screen
    }
    Connections {
        target: body
        function onSignedCopyShown() { copyDialog.open() }
    }
    SignedCopyDialog {
        id: copyDialog
        state: body
        rtl: root.rtl
    }

    Skeleton {
        objectName: "agreement-loading"
        visible: body.loading
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        layout: Skeleton.List
    }
    Text {
        objectName: "agreement-load-error"
        visible: body.loadError !== ""
        Layout.fillWidth: true
        text: body.loadError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    ColumnLayout {
        objectName: "agreement-content"
        visible: !body.loading && body.loadError === ""
        Layout.fillWidth: true
        spacing: 12

        Muted {
            objectName: "agreement-not-ready"
            visible: !body.hasVersion
            Layout.fillWidth: true
            text: body.words.notReady
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            visible: body.hasVersion
            spacing: 8
            Pill {
                objectName: "agreement-version"
                label: body.versionChip
                tone: "neutral"
            }
            Pill {
                objectName: "agreement-label"
                visible: body.labelChip !== ""
                label: body.labelChip
                tone: body.labelTone
            }
        }
        Muted {
            objectName: "agreement-due"
            visible: body.dueLine !== ""
            Layout.fillWidth: true
            text: body.dueLine
            horizontalAlignment: Text.AlignLeft
        }
        Rectangle {
            objectName: "agreement-text"
            visible: body.hasVersion
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(360, agreementText.implicitHeight + 24)
            color: "transparent"
            radius: 8
            border.width: 1
            border.color: Theme.colors.lineColor
            clip: true
            Flickable {
                id: textScroll
                anchors.fill: parent
                anchors.margins: 12
                contentWidth: width
                contentHeight: agreementText.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}
                AgreementText {
                    id: agreementText
                    objectName: "agreement-text-body"
                    width: textScroll.width
                    text: body.agreementText
                }
            }
        }

        Repeater {
            model: body.signedRows
            RowLayout {
                required property var modelData
                objectName: "signed-" + modelData.id
                Layout.fillWidth: true
                spacing: 10
                Icon {
                    name: "check"
                    color: Theme.colors.greenInk
                    size: 20
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "signed-title"
                        Layout.fillWidth: true
                        text: modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Muted {
                        objectName: "signed-line"
                        Layout.fillWidth: true
                        text: modelData.line
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                Btn {
                    objectName: "signed-view-" + modelData.id
                    kind: "ghost"
                    small: true
                    label: body.words.viewCopy
                    press: () => body.viewCopy(modelData.id)
                }
            }
        }

        ColumnLayout {
            objectName: "agreement-form"
            visible: body.canSign
            Layout.fillWidth: true
            spacing: 4

            PartnerStepField {
                Layout.fillWidth: true
                label: body.words.nameLabel
                key: "agreement-name"
                text: body.name
                onEdited: (text) => body.name = text
            }
            PartnerStepField {
                Layout.fillWidth: true
                label: body.words.roleLabel
                key: "agreement-role"
                text: body.role
                onEdited: (text) => body.role = text
            }
            Tick {
                key: "agreement-agree"
                label: body.words.agreeLabel
                checked: body.agree
                onPicked: (on) => body.agree = on
            }
            Tick {
                key: "agreement-authority"
                label: body.words.maySignLabel
                checked: body.maySign
                onPicked: (on) => body.maySign = on
            }
            Text {
                objectName: "agreement-error"
                visible: body.error !== ""
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: body.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "agreement-accept"
                Layout.topMargin: 8
                kind: "primary"
                label: body.acceptLabel
                press: body.canAccept ? () => body.pressAccept() : null
            }
        }
    }

    // A tick box with its sentence beside it; the box follows the state, never its own click.
    component Tick: RowLayout {
        id: tick
        property string key: ""
        property string label: ""
        property bool checked: false
        signal picked(bool on)
        Layout.fillWidth: true
        spacing: 8
        CheckBox {
            id: box
            objectName: tick.key
            checked: tick.checked
            Accessible.name: tick.label
            onToggled: {
                const wanted = box.checked
                box.checked = Qt.binding(() => tick.checked)
                tick.picked(wanted)
            }
        }
        Text {
            Layout.fillWidth: true
            text: tick.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            MouseArea {
                anchors.fill: parent
                onClicked: tick.picked(!tick.checked)
            }
        }
    }
}
