import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview
import Harlune.Ui.Builder

// The create-app wizard over the apps service's build job: describe, questions, plan, build.
Item {
    id: root
    property QtObject model: null
    readonly property WizardModel wizard: vm
    signal done(int appId)
    implicitHeight: column.implicitHeight + 48

    WizardModel {
        id: vm
        model: root.model
        view: root
        onDone: appId => root.done(appId)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            PageHead {
                Layout.fillWidth: true
                title: vm.heading
                subtitle: vm.subtitle
                Btn {
                    objectName: "wizard-cancel"
                    visible: vm.headActionShown
                    kind: "ghost"
                    label: vm.headAction
                    press: () => vm.cancel()
                }
            }

            Steps {
                current: vm.step
                names: vm.stepNames
            }

            Panel {
                objectName: "wizard-no-ai"
                visible: !vm.aiReady
                Layout.fillWidth: true
                borderColor: Theme.amber
                RowLayout {
                    spacing: 12
                    Icon {
                        name: "psychology"
                        color: Theme.amber
                    }
                    Text {
                        Layout.fillWidth: true
                        text: vm.words.chooseAi
                        wrapMode: Text.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                    Btn {
                        objectName: "wizard-open-settings"
                        small: true
                        label: vm.words.openSettings
                        press: () => vm.openSettings()
                    }
                }
            }

            // ---- Describe ----
            ColumnLayout {
                objectName: "wizard-describe"
                visible: vm.aiReady && vm.stage === "describe"
                Layout.fillWidth: true
                spacing: 10
                Field {
                    Layout.fillWidth: true
                    label: vm.words.businessLabel
                    TextInputField {
                        objectName: "wizard-business"
                        Layout.fillWidth: true
                        placeholderText: vm.words.businessHint
                        text: vm.business.text
                        onTextChanged: vm.business.text = text
                    }
                }
                Text {
                    text: vm.words.whatTitle
                    color: Theme.colors.ink
                    font: Theme.titleFont(19)
                }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: vm.words.whatNote
                }
                TextArea {
                    objectName: "wizard-request"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 5 * 20
                    wrapMode: TextEdit.Wrap
                    placeholderText: vm.words.requestHint
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    text: vm.request.text
                    onTextChanged: vm.request.text = text
                    background: Rectangle {
                        color: Theme.theme.inputFill
                        radius: Theme.theme.inputRadius
                        border.width: 1
                        border.color: Theme.theme.inputBorder
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Muted {
                        text: vm.words.ideas
                    }
                    Repeater {
                        model: vm.ideas
                        delegate: Btn {
                            required property int index
                            required property string modelData
                            objectName: "wizard-idea-" + index
                            small: true
                            kind: "ghost"
                            label: modelData
                            press: () => vm.useIdea(index)
                        }
                    }
                }
                Text {
                    text: vm.words.picturesTitle
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: vm.words.picturesNote
                }
                BuildPictures {
                    Layout.fillWidth: true
                    model: root.model
                }
                Btn {
                    objectName: "wizard-next"
                    kind: "primary"
                    iconName: "arrow_up"
                    label: vm.words.next
                    press: vm.canNext ? () => vm.next() : null
                }
            }

            // ---- Questions ----
            ColumnLayout {
                objectName: "wizard-questions"
                visible: vm.aiReady && vm.stage === "questions"
                Layout.fillWidth: true
                spacing: 12
                Text {
                    objectName: "wizard-questions-title"
                    text: vm.questionsTitle
                    color: Theme.colors.ink
                    font: Theme.titleFont(19)
                }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: vm.questionsNote
                }
                Repeater {
                    model: vm.questions
                    delegate: WizardQuestionView {
                        required property var modelData
                        Layout.fillWidth: true
                        question: modelData
                    }
                }
                Eyebrow {
                    text: vm.words.whatToMake
                }
                SwitchRow {
                    objectName: "wizard-website"
                    Layout.fillWidth: true
                    label: vm.words.websiteSwitch
                    value: vm.website
                    change: on => vm.setWebsite(on)
                }
                SwitchRow {
                    objectName: "wizard-duz"
                    Layout.fillWidth: true
                    label: vm.words.duzSwitch
                    value: vm.duz
                    change: on => vm.setDuz(on)
                }
                SwitchRow {
                    objectName: "wizard-examples"
                    Layout.fillWidth: true
                    label: vm.words.exampleSwitch
                    value: vm.exampleData
                    change: on => vm.setExampleData(on)
                }
                ColumnLayout {
                    objectName: "wizard-style"
                    visible: vm.website
                    Layout.fillWidth: true
                    spacing: 8
                    Eyebrow {
                        text: vm.words.styleTitle
                    }
                    Muted {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: vm.words.styleNote
                    }
                    StylePicker {
                        Layout.fillWidth: true
                        styleIds: vm.website ? vm.styleIds : []
                        current: vm.selectedStyle
                        name: vm.business.text
                        pick: id => vm.pickStyle(id)
                    }
                }
                Row {
                    spacing: 8
                    Btn {
                        objectName: "wizard-back"
                        kind: "ghost"
                        label: vm.words.back
                        press: () => vm.backTo("describe")
                    }
                    Btn {
                        objectName: "wizard-make-plan"
                        kind: "primary"
                        label: vm.words.makePlan
                        press: vm.canMakePlan ? () => vm.makePlan() : null
                    }
                }
            }

            // ---- Plan ----
            ColumnLayout {
                objectName: "wizard-plan"
                visible: vm.aiReady && vm.stage === "plan"
                Layout.fillWidth: true
                spacing: 12
                Panel {
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 6
                        RowLayout {
                            Text {
                                objectName: "wizard-plan-name"
                                Layout.fillWidth: true
                                text: vm.planName
                                color: Theme.colors.ink
                                font: Theme.titleFont(21)
                                elide: Text.ElideRight
                            }
                            Btn {
                                objectName: "wizard-rename"
                                kind: "ghost"
                                small: true
                                label: vm.words.rename
                                press: () => vm.rename()
                            }
                        }
                        Muted {
                            visible: vm.planSummary !== ""
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: vm.planSummary
                        }
                        Muted {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: vm.words.checkPlan
                        }
                    }
                }
                Section {
                    Layout.fillWidth: true
                    title: vm.words.dataTitle
                    ColumnLayout {
                        spacing: 8
                        Repeater {
                            model: vm.tables
                            delegate: RowLayout {
                                required property var modelData
                                objectName: "wizard-table-" + modelData.id
                                Layout.fillWidth: true
                                spacing: 10
                                Icon {
                                    name: modelData.single ? "receipt_long" : "space_dashboard"
                                    color: Theme.colors.inkMuted
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.title
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.pointSize: 13.5 * Theme.pt
                                        font.weight: Font.Medium
                                        elide: Text.ElideRight
                                    }
                                    Muted {
                                        visible: modelData.line !== ""
                                        Layout.fillWidth: true
                                        text: modelData.line
                                        elide: Text.ElideRight
                                    }
                                }
                                AccessPicker {
                                    objectName: "wizard-access-" + modelData.id
                                    Layout.preferredWidth: 200
                                    items: vm.accessChoices.map((label, i) => ({ value: i, label: label }))
                                    value: modelData.access
                                    change: choice => vm.setAccess(modelData.id, choice)
                                }
                                Btn {
                                    objectName: "wizard-remove-table-" + modelData.id
                                    kind: "ghost"
                                    small: true
                                    iconName: "delete"
                                    Accessible.name: vm.words.remove
                                    ToolTip.visible: hovered
                                    ToolTip.text: vm.words.remove
                                    press: () => vm.removeTable(modelData.id)
                                }
                            }
                        }
                    }
                }
                Section {
                    objectName: "wizard-setup"
                    visible: vm.setupRows.length > 0
                    Layout.fillWidth: true
                    title: vm.words.setupTitle
                    trailing: Component {
                        Muted {
                            text: vm.words.setupTrailing
                        }
                    }
                    ColumnLayout {
                        spacing: 8
                        Repeater {
                            model: vm.setupRows
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 10
                                Text {
                                    Layout.preferredWidth: 160
                                    text: modelData.title
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 13.5 * Theme.pt
                                    elide: Text.ElideRight
                                }
                                TextArea {
                                    objectName: "setup-" + modelData.id
                                    Layout.fillWidth: true
                                    wrapMode: TextEdit.Wrap
                                    placeholderText: vm.words.setupHint
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 13.5 * Theme.pt
                                    text: modelData.text.text
                                    onTextChanged: modelData.text.text = text
                                    background: Rectangle {
                                        color: Theme.theme.inputFill
                                        radius: Theme.theme.inputRadius
                                        border.width: 1
                                        border.color: Theme.theme.inputBorder
                                    }
                                }
                            }
                        }
                    }
                }
                Section {
                    objectName: "wizard-pages"
                    visible: vm.showPages
                    Layout.fillWidth: true
                    title: vm.words.pagesTitle
                    trailing: Component {
                        Muted {
                            text: vm.words.pagesTrailing
                        }
                    }
                    ColumnLayout {
                        spacing: 8
                        Repeater {
                            model: vm.pages
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        text: modelData.title
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.pointSize: 13.5 * Theme.pt
                                    }
                                    Muted {
                                        Layout.fillWidth: true
                                        text: modelData.purpose
                                        elide: Text.ElideRight
                                    }
                                }
                                Btn {
                                    objectName: "wizard-remove-page-" + modelData.id
                                    kind: "ghost"
                                    small: true
                                    iconName: "delete"
                                    Accessible.name: vm.words.remove
                                    ToolTip.visible: hovered
                                    ToolTip.text: vm.words.remove
                                    press: () => vm.removePage(modelData.id)
                                }
                            }
                        }
                    }
                }
                Panel {
                    Layout.fillWidth: true
                    RowLayout {
                        spacing: 8
                        TextInputField {
                            objectName: "wizard-change-text"
                            Layout.fillWidth: true
                            placeholderText: vm.words.changeHint
                            text: vm.changeText.text
                            onTextChanged: vm.changeText.text = text
                        }
                        Btn {
                            objectName: "wizard-change"
                            label: vm.words.change
                            press: vm.canMakePlan ? () => vm.changePlan() : null
                        }
                    }
                }
                Row {
                    spacing: 8
                    Btn {
                        objectName: "wizard-plan-back"
                        kind: "ghost"
                        label: vm.words.back
                        press: () => vm.backTo("questions")
                    }
                    Btn {
                        objectName: "wizard-build"
                        kind: "primary"
                        big: true
                        iconName: "auto_fix_high"
                        label: vm.words.buildIt
                        press: vm.canBuild ? () => vm.build() : null
                    }
                }
            }

            // ---- Build ----
            ColumnLayout {
                objectName: "wizard-building"
                visible: vm.aiReady && vm.stage !== "describe" && vm.stage !== "questions" && vm.stage !== "plan"
                Layout.fillWidth: true
                spacing: 12
                Section {
                    Layout.fillWidth: true
                    title: vm.buildTitle
                    ColumnLayout {
                        spacing: 8
                        Repeater {
                            model: vm.steps
                            delegate: RowLayout {
                                required property var modelData
                                required property int index
                                objectName: "wizard-build-step-" + index
                                Layout.fillWidth: true
                                spacing: 10
                                Item {
                                    implicitWidth: 20
                                    implicitHeight: 20
                                    Spinner {
                                        visible: modelData.state === "working"
                                        anchors.centerIn: parent
                                        size: 16
                                    }
                                    Icon {
                                        objectName: "wizard-step-state-" + modelData.state
                                        visible: modelData.state !== "working"
                                        anchors.centerIn: parent
                                        size: 18
                                        name: modelData.state === "done" ? "check_circle"
                                            : modelData.state === "simple" ? "check"
                                            : modelData.state === "failed" ? "close"
                                            : modelData.state === "skipped" ? "radio_on" : "radio_off"
                                        color: modelData.state === "done" ? Theme.green
                                            : modelData.state === "simple" ? Theme.amber
                                            : modelData.state === "failed" ? Theme.red : Theme.colors.inkMuted
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.title
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.pointSize: 13.5 * Theme.pt
                                        font.weight: modelData.working ? Font.DemiBold : Font.Medium
                                        wrapMode: Text.Wrap
                                    }
                                    Muted {
                                        visible: modelData.note !== ""
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        text: modelData.note
                                    }
                                }
                            }
                        }
                    }
                }
                Btn {
                    objectName: "wizard-try-again"
                    visible: vm.anyFailed
                    kind: "primary"
                    iconName: "repeat"
                    label: vm.words.tryAgain
                    press: () => vm.tryAgain()
                }
                Panel {
                    objectName: "wizard-done"
                    visible: vm.finished
                    Layout.fillWidth: true
                    borderColor: Theme.green
                    ColumnLayout {
                        spacing: 10
                        RowLayout {
                            spacing: 10
                            Icon {
                                name: "sparkle"
                                color: Theme.green
                            }
                            Text {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: vm.words.running
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Btn {
                                objectName: "wizard-add-details"
                                kind: "primary"
                                small: true
                                iconName: "storefront"
                                label: vm.words.addDetails
                                press: () => vm.addDetails()
                            }
                            Btn {
                                objectName: "wizard-open-website"
                                visible: vm.websiteKnown
                                small: true
                                label: vm.words.openWebsite
                                press: () => vm.openWebsite()
                            }
                            Btn {
                                objectName: "wizard-manage"
                                kind: "primary"
                                small: true
                                label: vm.words.manageIt
                                press: () => vm.manageIt()
                            }
                        }
                    }
                }
            }

            RowLayout {
                objectName: "wizard-busy"
                visible: vm.busy
                spacing: 8
                Spinner {
                    size: 16
                }
                Text {
                    objectName: "wizard-busy-text"
                    text: vm.busyText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Muted {
                    text: vm.modelNote
                }
            }
            Text {
                objectName: "wizard-error"
                visible: vm.errorLine !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: vm.errorLine
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
        }
    }
}
