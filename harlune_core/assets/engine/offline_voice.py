#!/usr/bin/env python3
"""Fetches the optional voice: offline_voice.py FOLDER --revision REVISION.

A launcher of the agent program; see voice_policy.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voice_policy import run_agent  # noqa: E402

run_agent("offline-voice", sys.argv[1:], __file__)
