import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Business

// The partner onboarding page: a loading placeholder, or a failed first load with "Try again", until the
// partner record is in; then the status card, the ownership panel, the current step with its heading,
// progress and explanation, the last error, and Back and forward. Each step gets a fresh body; the page
// hosts the scrolling, as a hub page does.
Item {
    id: root
    objectName: "partner-screen"
    property QtObject session: null
    property string tenant: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The host's way into card payments, shown by the last step; null: nothing.
    property Component paymentsAction: null
    // The business settings open the page with the same view under this name.
    property alias footer: root.paymentsAction
    readonly property PartnerOnboardingState screenState: st
    readonly property var words: st.words
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    PartnerOnboardingState {
        id: st
        session: root.session
        tenant: root.tenant
        wording: root.wording
        context: root
    }

    // The body of each step, by its id; a step whose body is not built shows none.
    readonly property var bodies: ({
        "identity": identityBody,
        "branches": branchesBody,
        "allergens": allergensBody,
        "agreement": agreementBody,
        "payments": paymentsBody
    })

    Component {
        id: identityBody
        IdentityBody {
            objectName: "partner-step-identity"
            screen: st
            wording: root.wording
        }
    }
    Component {
        id: branchesBody
        BranchesBody {
            objectName: "partner-step-branches"
            screen: st
            wording: root.wording
        }
    }
    Component {
        id: allergensBody
        AllergensBody {
            objectName: "partner-step-allergens"
            screen: st
            wording: root.wording
        }
    }
    Component {
        id: agreementBody
        AgreementBody {
            objectName: "partner-step-agreement"
            screen: st
            wording: root.wording
        }
    }
    Component {
        id: paymentsBody
        PaymentsBody {
            objectName: "partner-step-payments"
            screen: st
            wording: root.wording
            paymentsAction: root.paymentsAction
        }
    }

    // A pressed step button is disabled while the move runs, which takes its focus: it gets it back after.
    property Item pressedStep: null
    readonly property bool moving: st.busy
    onMovingChanged: {
        if (root.moving || !root.pressedStep)
            return
        const target = root.pressedStep.visible ? root.pressedStep : (backButton.visible ? backButton : nextButton)
        root.pressedStep = null
        if (target.visible)
            target.forceActiveFocus()
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        Skeleton {
            objectName: "partner-loading"
            visible: !st.loaded && !st.retryShown
            Layout.fillWidth: true
            Layout.preferredHeight: 300
            layout: Skeleton.Settings
            label: root.words.loading || ""
        }
        ColumnLayout {
            visible: st.retryShown
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "partner-load-error"
                Layout.fillWidth: true
                text: st.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "partner-retry"
                kind: "ghost"
                small: true
                label: root.words.retry || ""
                press: () => st.retry()
            }
        }

        PartnerStatusCard {
            visible: st.loaded
            Layout.fillWidth: true
            screenState: st
        }
        // Made afresh, and so loading again, whenever the company it checks changes.
        Loader {
            id: ownership
            objectName: "partner-ownership"
            readonly property string key: st.ownershipKey
            Layout.fillWidth: true
            visible: active && item !== null
            active: st.loaded
            sourceComponent: Component {
                OwnershipPanel {
                    session: root.session
                    tenant: root.tenant
                    canManage: st.canManage
                    wording: root.wording
                }
            }
            onKeyChanged: {
                if (!active)
                    return
                active = false
                active = Qt.binding(() => st.loaded)
            }
        }

        ColumnLayout {
            visible: st.loaded
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "partner-heading"
                Layout.fillWidth: true
                text: st.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(18)
            }
            Meter {
                objectName: "partner-progress"
                Layout.fillWidth: true
                Layout.preferredHeight: 4
                implicitHeight: 4
                value: st.progress
            }
            Muted {
                objectName: "partner-step-text"
                Layout.fillWidth: true
                text: st.stepText
                size: 13
                horizontalAlignment: Text.AlignLeft
            }
        }
        // A new step always gets a new body: the one before goes, and so lets go of the page.
        Loader {
            id: bodyLoader
            objectName: "partner-body"
            Layout.fillWidth: true
            Layout.topMargin: 4
            active: st.loaded
            visible: item !== null
            sourceComponent: root.bodies[st.stepId] || null
        }
        Text {
            objectName: "partner-error"
            Layout.fillWidth: true
            visible: st.loaded && st.error !== ""
            text: st.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        RowLayout {
            visible: st.loaded
            Layout.fillWidth: true
            spacing: 10
            Btn {
                id: backButton
                objectName: "partner-back"
                visible: st.backShown
                label: root.words.back || ""
                press: st.busy ? null : () => {
                    root.pressedStep = backButton
                    st.back()
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Btn {
                id: nextButton
                objectName: "partner-next"
                visible: st.forwardShown
                kind: "primary"
                label: st.forwardLabel
                press: st.busy ? null : () => {
                    root.pressedStep = nextButton
                    st.forward()
                }
            }
        }
    }
}
