import QtQuick
import Brenvik.Gates

// The root's gate for an account without a business account yet.
AgreeScreen {
    kind: "joinApp"
}
