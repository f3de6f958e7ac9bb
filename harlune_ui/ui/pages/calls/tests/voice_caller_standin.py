#!/usr/bin/env python3
# A stand-in for the pretend caller of voice test calls: only its control server, on 127.0.0.1.
#   voice_caller_standin.py --port N [--taken-by NAME]
# GET /state answers who speaks as the caller; POST /takeover {"room", "by"} lets a person speak in the
# caller's place (refused while someone else does); POST /handback {"room"} gives the part back (refused
# when nobody has it). Prints "ready <port>" once it listens.
import json
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

args = sys.argv[1:]
port = int(args[args.index("--port") + 1])
state = {"speaker": "caller", "by": None, "room": None}
if "--taken-by" in args:
    state["speaker"] = "person"
    state["by"] = args[args.index("--taken-by") + 1]


class Control(BaseHTTPRequestHandler):
    def log_message(self, *_):
        pass

    def answer(self, status, body):
        data = json.dumps(body).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path == "/state":
            self.answer(200, dict(state, ok=True))
        else:
            self.answer(404, {"ok": False, "error": "no such action"})

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        try:
            ask = json.loads(self.rfile.read(length) or b"{}")
        except ValueError:
            self.answer(400, {"ok": False, "error": "the request is not JSON"})
            return
        if not isinstance(ask, dict) or not isinstance(ask.get("room"), str):
            self.answer(400, {"ok": False, "error": "a room is needed"})
            return
        by = ask.get("by") if isinstance(ask.get("by"), str) else "someone"
        if self.path == "/takeover":
            if state["speaker"] == "person" and state["by"] != by:
                self.answer(409, {"ok": False, "error": state["by"] + " is already speaking as the caller"})
                return
            state.update(speaker="person", by=by, room=ask["room"])
            self.answer(200, {"ok": True})
        elif self.path == "/handback":
            if state["speaker"] != "person":
                self.answer(200, {"ok": False, "error": "nobody speaks in place of the caller"})
                return
            state.update(speaker="caller", by=None)
            self.answer(200, {"ok": True})
        else:
            self.answer(404, {"ok": False, "error": "no such action"})


server = ThreadingHTTPServer(("127.0.0.1", port), Control)
print("ready %d" % port, flush=True)
server.serve_forever()
