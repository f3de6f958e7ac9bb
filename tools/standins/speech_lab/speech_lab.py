"""Stands in for the engine's speech lab in tests: "speech_lab.py --port N" answers GET /health with the
renderer it plays (2, or SPEECH_LAB_STANDIN_RENDERER) and what it was started with, and POST /synthesize
with a WAV of the text spoken by espeak-ng. SPEECH_LAB_STANDIN_DELAY_MS slows every synthesis down."""

import json
import os
import subprocess
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ENV_KEYS = ("HL_KOKORO_DIR", "HL_VOICES_DIR", "HL_WHISPER_URL", "HL_WHISPER_URLS")


class Lab(BaseHTTPRequestHandler):
    said = []

    def log_message(self, *args):
        pass

    def answer(self, status, body, kind="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path != "/health":
            self.answer(404, b"{}")
            return
        health = {
            "ok": True,
            "renderer": int(os.environ.get("SPEECH_LAB_STANDIN_RENDERER", "2")),
            "pid": os.getpid(),
            "cwd": os.getcwd(),
            "env": {key: os.environ.get(key) for key in ENV_KEYS},
            "said": Lab.said,
        }
        self.answer(200, json.dumps(health).encode())

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        try:
            request = json.loads(self.rfile.read(length) or b"{}")
        except ValueError:
            self.answer(400, b'{"error": "not JSON"}')
            return
        text = request.get("text") or ""
        if self.path != "/synthesize" or self.headers.get("Content-Type") != "application/json" or not text.strip():
            self.answer(400, b'{"error": "nothing to say"}')
            return
        Lab.said.append({"text": text, "voice": request.get("voice"), "lang": request.get("lang")})
        time.sleep(int(os.environ.get("SPEECH_LAB_STANDIN_DELAY_MS", "0")) / 1000)
        spoken = subprocess.run(["espeak-ng", "--stdout", text], capture_output=True, timeout=30)
        if spoken.returncode != 0:
            self.answer(500, b'{"error": "espeak-ng failed"}')
            return
        self.answer(200, spoken.stdout, "audio/wav")


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "--port":
        sys.stderr.write("usage: speech_lab.py --port N\n")
        return 2
    ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), Lab).serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
