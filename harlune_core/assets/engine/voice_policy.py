"""Where the voice agent program is and how its launchers run it.

The agent is a program built with the application. The engine names it in HL_AGENT_PROGRAM; without that,
it is looked for on the PATH as "harlune-voice-agent". A launcher replaces itself with the program, so the
program gets the launcher's environment, signals and exit code. The launcher's own path goes along on the
command line, so that a stray agent of an earlier run is still found by the script's path.
"""
import os
import shutil
import sys

PROGRAM_NAME = "harlune-voice-agent"


def agent_program():
    named = os.environ.get("HL_AGENT_PROGRAM", "").strip()
    if named:
        return named if os.access(named, os.X_OK) else None
    return shutil.which(PROGRAM_NAME)


def run_agent(command, arguments, script):
    program = agent_program()
    if program is None:
        sys.stderr.write("ERROR the voice agent program is missing (%s)\n" % PROGRAM_NAME)
        sys.stderr.flush()
        sys.exit(127)
    sys.stdout.flush()
    sys.stderr.flush()
    os.execv(program, [program, command] + list(arguments) + ["--launched-by", os.path.abspath(script)])
