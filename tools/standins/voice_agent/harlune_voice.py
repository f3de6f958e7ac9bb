#!/usr/bin/env python3
"""Stand-in for the voice agent: the command line, environment, readiness line and log words of the real
one, without rooms or speech. It registers with the media server by asking it to check a token signed with
LIVEKIT_API_SECRET, then prints "registered worker" and a TIMING line.

Switches, comma-separated in HL_AGENT_STANDIN_FAULTS:
  offline        register without asking the media server
  crash_at_start exit 3 at once
  never_ready    never register
  on_signal      register only when SIGUSR1 arrives
  ignore_term    ignore SIGTERM
  bad_output     print malformed UTF-8, a NUL, and lines ended by CR, LF and CR LF before registering
  long_line      print one line of 1 MiB before registering
  flood          print 10 MiB of lines after registering
SIGUSR2 makes it exit with code 1 (a crash while running). HL_AGENT_STANDIN_ENV_OUT names a file that gets
the environment variables it was given, one "NAME=value" a line.
"""
import base64
import hashlib
import hmac
import json
import os
import signal
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

REQUIRED = ["LIVEKIT_URL", "LIVEKIT_API_KEY", "LIVEKIT_API_SECRET", "HL_APP_URL", "HL_LLM_BASE", "HL_LLM_KEY",
            "HL_WHISPER_URL", "HL_WHISPER_URLS", "HL_LINES", "HL_VOICES_DIR", "HL_KOKORO_DIR",
            "HL_RECORDINGS_DIR"]
OPTIONAL = ["HL_WHISPER_ACCURATE_URL"]

faults = set(filter(None, os.environ.get("HL_AGENT_STANDIN_FAULTS", "").split(",")))
out = sys.stdout.buffer


def say(data):
    out.write(data)
    out.flush()


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=")


def token(key, secret):
    now = int(time.time())
    header = b64url(json.dumps({"alg": "HS256", "typ": "JWT"}, separators=(",", ":")).encode())
    claims = b64url(json.dumps({"iss": key, "sub": "agent", "nbf": now - 10, "exp": now + 600,
                                "video": {"agent": True}}, separators=(",", ":")).encode())
    signature = b64url(hmac.new(secret.encode(), header + b"." + claims, hashlib.sha256).digest())
    return (header + b"." + claims + b"." + signature).decode()


def register():
    if "offline" in faults:
        return
    url = urllib.parse.urlsplit(os.environ["LIVEKIT_URL"])
    check = "http://%s/rtc/validate?access_token=%s" % (
        url.netloc, token(os.environ["LIVEKIT_API_KEY"], os.environ["LIVEKIT_API_SECRET"]))
    deadline = time.monotonic() + 60
    while True:
        try:
            urllib.request.urlopen(check, timeout=2).read()
            return
        except urllib.error.HTTPError as error:
            sys.stderr.write("ERROR media server refused the agent's token (%d)\n" % error.code)
            sys.exit(4)
        except OSError:
            if time.monotonic() > deadline:
                sys.stderr.write("ERROR media server unreachable at %s\n" % url.netloc)
                sys.exit(5)
            time.sleep(0.1)


registered = False


def announce():
    global registered
    if registered:
        return
    registered = True
    say(b"INFO livekit.agents - registered worker {\"id\": \"AW_standin\"}\n")
    say(b"TIMING agent ready\n")
    say(b"plain chatter the panel never shows\n")


def main():
    if len(sys.argv) < 2 or sys.argv[1] != "start":
        sys.stderr.write("usage: harlune_voice.py start\n")
        return 2
    if "crash_at_start" in faults:
        sys.stderr.write("ERROR the agent crashed at start\n")
        return 3
    missing = [name for name in REQUIRED if not os.environ.get(name)]
    if missing:
        sys.stderr.write("ERROR missing environment: %s\n" % ", ".join(missing))
        return 2
    env_out = os.environ.get("HL_AGENT_STANDIN_ENV_OUT")
    if env_out:
        with open(env_out, "w") as file:
            for name in REQUIRED + OPTIONAL:
                if name in os.environ:
                    file.write("%s=%s\n" % (name, os.environ[name]))
    if "ignore_term" in faults:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    signal.signal(signal.SIGUSR2, lambda *_: os._exit(1))
    signal.signal(signal.SIGUSR1, lambda *_: announce())
    say(b"starting the agent\n")
    if "bad_output" in faults:
        say(b"bad \xff\xfe bytes ERROR\n")
        say(b"nul\x00inside ERROR\n")
        say(b"ERROR one\rERROR two\r\nERROR three\n")
    if "long_line" in faults:
        say(b"ERROR " + b"x" * (1024 * 1024) + b" registered worker\n")
    register()
    if not faults & {"never_ready", "on_signal"}:
        announce()
    if "flood" in faults:
        line = b"flood " + b"y" * 1018 + b"\n"
        for _ in range(10 * 1024):
            say(line)
        say(b"TIMING flood done\n")
    while True:
        time.sleep(1)


if __name__ == "__main__":
    sys.exit(main())
