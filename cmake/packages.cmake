# The system's packages in dependency order: each may use (link, include) only those listed before it,
# and, within itself, libraries defined before. cmake/brenvik.cmake checks the links when it configures;
# the include_order test (cmake/check_include_order.cmake) checks the includes.
set(BRENVIK_PACKAGES
    platform
    archive
    harlune_model
    harlune_core
    harlune_engine
    harlune_apps
    harlune_voice_agent
    harlune_ui
    harlune
    brenvik_environment
    brenvik_observability
    brenvik_app_monitoring
    brenvik_crash_guard
    brenvik_skeleton
    brenvik_agreements
    brenvik_wire
    brenvik_web_place
    brenvik_routing
    brenvik_remote_ui
    brenvik_app
    brenvik_apple_auth
    brenvik_business
    tools
)
