"""Where the voice programs are and how their launchers run them.

The voice agent and the voice test caller are programs built with the application. The engine names them
in HL_AGENT_PROGRAM and HL_CALLER_PROGRAM; without that, they are looked for on the PATH as
"harlune-voice-agent" and "harlune-voice-caller". A launcher replaces itself with the program, so the
program gets the launcher's environment, signals and exit code. The agent's launcher also passes its own
path on the command line, so that a stray agent of an earlier run is still found by the script's path.
"""
import os
import shutil
import sys

PROGRAM_NAME = "harlune-voice-agent"
CALLER_NAME = "harlune-voice-caller"


def program_path(variable, name):
    named = os.environ.get(variable, "").strip()
    if named:
        return named if os.access(named, os.X_OK) else None
    return shutil.which(name)


def agent_program():
    return program_path("HL_AGENT_PROGRAM", PROGRAM_NAME)


def become(program, arguments, what, name):
    if program is None:
        sys.stderr.write("ERROR the %s program is missing (%s)\n" % (what, name))
        sys.stderr.flush()
        sys.exit(127)
    sys.stdout.flush()
    sys.stderr.flush()
    os.execv(program, [program] + list(arguments))


def run_agent(command, arguments, script):
    become(agent_program(), [command] + list(arguments) + ["--launched-by", os.path.abspath(script)],
           "voice agent", PROGRAM_NAME)


def run_caller(arguments):
    become(program_path("HL_CALLER_PROGRAM", CALLER_NAME), arguments, "voice test caller", CALLER_NAME)
