#!/usr/bin/env python3
"""The voice agent: "start" takes calls until SIGTERM, "download-files" fetches its model files.

A launcher of the agent program; see voice_policy.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voice_policy import run_agent  # noqa: E402

if len(sys.argv) < 2 or sys.argv[1] not in ("start", "download-files"):
    sys.stderr.write("usage: harlune_voice.py start | download-files\n")
    sys.exit(2)
run_agent(sys.argv[1], sys.argv[2:], __file__)
