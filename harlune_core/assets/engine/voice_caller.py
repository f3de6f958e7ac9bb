#!/usr/bin/env python3
"""The voice test caller: a pretend customer who rings the test line, says a persona's lines and writes
the call's result.

    voice_caller.py --persona-file F --persona ID --control-port N [--room-tag TAG] --out RESULT

A launcher of the caller program, beside the agent's launchers; see voice_policy.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voice_policy import run_caller  # noqa: E402

run_caller(sys.argv[1:])
