# The business wallet: balances, gifts, this month against the spending limits, alerts, activity, top-ups in
# the browser and the limits dialog.
list(APPEND money_qml BusinessWalletSection.qml)
