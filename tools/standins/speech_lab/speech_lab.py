"""Stands in for the engine's speech lab in tests: "speech_lab.py --port N" answers GET /health with the
renderer it plays (2, or SPEECH_LAB_STANDIN_RENDERER) and what it was started with, POST /synthesize
with a WAV of the text spoken by espeak-ng, and POST /roundtrip with what pocketsphinx hears of that speech
("heard"), how much of the text it heard ("match", 0 to 1) and the times taken ("tts_ms", "stt_ms",
"first_ms"); roundtrips are English only. SPEECH_LAB_STANDIN_DELAY_MS slows every synthesis down."""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ENV_KEYS = ("HL_KOKORO_DIR", "HL_VOICES_DIR", "HL_WHISPER_URL", "HL_WHISPER_URLS")


def words(text):
    return re.findall(r"[a-z0-9']+", text.lower())


def overlap(said, heard):
    """The share of the said words that were heard, each heard word counted once."""
    said_words = words(said)
    if not said_words:
        return 0.0
    left = words(heard)
    found = 0
    for word in said_words:
        if word in left:
            left.remove(word)
            found += 1
    return round(found / len(said_words), 3)


def roundtrip(text):
    """Speaks the text with espeak-ng and hears it back with pocketsphinx; None when a tool fails."""
    started = time.monotonic()
    speaker = subprocess.Popen(["espeak-ng", "-v", "en-us", "-s", "140", "--stdout", text],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first = speaker.stdout.read(4096)
    first_ms = int((time.monotonic() - started) * 1000)
    audio = first + speaker.stdout.read()
    if speaker.wait(timeout=30) != 0 or not audio:
        return None
    tts_ms = int((time.monotonic() - started) * 1000)
    with tempfile.TemporaryDirectory() as folder:
        spoken = os.path.join(folder, "spoken.wav")
        heard_from = os.path.join(folder, "16k.wav")
        with open(spoken, "wb") as out:
            out.write(audio)
        hearing = time.monotonic()
        resampled = subprocess.run(["sox", spoken, "-r", "16000", "-c", "1", "-b", "16", heard_from],
                                   capture_output=True, timeout=30)
        if resampled.returncode != 0:
            return None
        # A narrower search: a stand-in's hearing may be rough, but it must be quick.
        heard = subprocess.run(["pocketsphinx_continuous", "-infile", heard_from, "-logfn", os.devnull,
                                "-ds", "2", "-topn", "2", "-maxhmmpf", "3000", "-pl_window", "10"],
                               capture_output=True, timeout=60)
        if heard.returncode != 0:
            return None
        stt_ms = int((time.monotonic() - hearing) * 1000)
    text_heard = " ".join(line.strip() for line in heard.stdout.decode("utf-8", "replace").splitlines()
                          if line.strip())
    return {"heard": text_heard, "match": overlap(text, text_heard), "tts_ms": tts_ms, "stt_ms": stt_ms,
            "first_ms": first_ms}


class Lab(BaseHTTPRequestHandler):
    said = []
    roundtrips = []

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
            "roundtrips": Lab.roundtrips,
        }
        self.answer(200, json.dumps(health).encode())

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        try:
            request = json.loads(self.rfile.read(length) or b"{}")
        except ValueError:
            self.answer(400, b'{"error": "not JSON"}')
            return
        if not isinstance(request, dict):
            self.answer(400, b'{"error": "not an object"}')
            return
        text = request.get("text") or ""
        if self.path == "/roundtrip":
            self.roundtrip(request, text)
            return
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

    def roundtrip(self, request, text):
        kind = self.headers.get("Content-Type") or ""
        if not kind.startswith("application/json") or not isinstance(text, str) or not text.strip():
            self.answer(400, b'{"error": "nothing to say"}')
            return
        if request.get("lang") != "en":
            self.answer(400, b'{"error": "only English is heard here"}')
            return
        Lab.roundtrips.append({"text": text, "voice": request.get("voice"), "lang": request.get("lang")})
        time.sleep(int(os.environ.get("SPEECH_LAB_STANDIN_DELAY_MS", "0")) / 1000)
        answer = roundtrip(text)
        if answer is None:
            self.answer(500, b'{"error": "speech tools failed"}')
            return
        self.answer(200, json.dumps(answer).encode())


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "--port":
        sys.stderr.write("usage: speech_lab.py --port N\n")
        return 2
    ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), Lab).serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
