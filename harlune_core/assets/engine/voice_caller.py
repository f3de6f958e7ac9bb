#!/usr/bin/env python3
"""The voice test caller: a pretend customer who rings the test line, says a persona's lines and writes
the call's result.

    voice_caller.py --persona-file F --persona ID --control-port N [--room-tag TAG] --out RESULT

A launcher of the caller program, which is built with the application. The engine names it in
HL_CALLER_PROGRAM; without that, it is looked for on the PATH as "harlune-voice-caller". The launcher
replaces itself with the program, so the program gets the launcher's environment, signals and exit code.
"""
import os
import shutil
import sys

PROGRAM_NAME = "harlune-voice-caller"


def caller_program():
    named = os.environ.get("HL_CALLER_PROGRAM", "").strip()
    if named:
        return named if os.access(named, os.X_OK) else None
    return shutil.which(PROGRAM_NAME)


program = caller_program()
if program is None:
    sys.stderr.write("ERROR the voice test caller program is missing (%s)\n" % PROGRAM_NAME)
    sys.stderr.flush()
    sys.exit(127)
sys.stdout.flush()
sys.stderr.flush()
os.execv(program, [program] + sys.argv[1:])
