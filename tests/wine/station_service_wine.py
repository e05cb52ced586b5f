#!/usr/bin/env python3
"""neld.exe's station HTTP service under Wine, asked from the Linux side:
`neld.exe --simulate --json station --listen 127.0.0.1:0` over the system's
HTTP server, one request a row, its status, headers and body checked, and
last a stop with the token that ends the station.

  station_service_wine.py WORKDIR EMULATOR... NELD_EXE

One line a row, then "N passed, N failed"; exit status 0 when all passed."""

import http.client
import json
import os
import queue
import socket
import subprocess
import sys
import threading

TOKEN = "wine-token-41c9"
# Anything waited for that takes longer counts as never.
PATIENCE = 120.0
# A 2-record image, as the other Wine tests use.
IMAGE_BYTES = b"N" * 102
JSON_TYPE = "application/json"
PAGE_POLICY = "default-src 'none'"
# Wine's HTTP server cannot send a response in parts: streams are refused.
NO_STREAMS = "event streams are not available on this system's HTTP server"

# method, path, headers, body, status, content type, headers that must be
# there (name: value, or name: None for any value), what the body holds.
ROWS = [
    ("GET", "/api/state", {}, None, 200, JSON_TYPE, {"Cache-Control": "no-store"}, '"image"'),
    ("GET", "/metrics", {}, None, 200, "text/plain; version=0.0.4", {"Cache-Control": "no-store"}, "neld_"),
    ("GET", "/", {}, None, 200, "text/html", {"Content-Security-Policy": None}, "<html"),
    ("GET", "/api/events", {}, None, 501, JSON_TYPE, {}, NO_STREAMS),
    ("GET", "/api/nothing", {}, None, 404, JSON_TYPE, {}, '{"error":"no such path"}'),
    ("GET", "/api/stop", {}, None, 405, JSON_TYPE, {"Allow": "POST"}, '"error"'),
    ("POST", "/api/stop", {"Content-Type": JSON_TYPE}, '{"mode":"now"}', 401, JSON_TYPE,
     {"WWW-Authenticate": "Bearer"}, '"error"'),
    ("POST", "/api/stop", {"Authorization": "Bearer not-it", "Content-Type": JSON_TYPE}, '{"mode":"now"}', 401,
     JSON_TYPE, {"WWW-Authenticate": "Bearer"}, '"error"'),
    ("POST", "/api/stop", {"Authorization": "Bearer " + TOKEN, "Content-Type": JSON_TYPE}, '{"mode":"later"}', 400,
     JSON_TYPE, {}, '"error"'),
    ("POST", "/api/stop", {"Authorization": "Bearer " + TOKEN, "Content-Type": JSON_TYPE}, "x" * 2000, 413,
     JSON_TYPE, {}, '{"error":"the body is too large"}'),
    ("POST", "/api/ports/9-9/pause", {"Authorization": "Bearer " + TOKEN}, None, 404, JSON_TYPE, {},
     "the station has no port 9-9"),
    ("POST", "/api/stop", {"Authorization": "Bearer " + TOKEN, "Content-Type": JSON_TYPE}, '{"mode":"now"}', 202,
     JSON_TYPE, {}, '{"stopping":"now"}'),
]


def read_lines(stream, into):
    for line in stream:
        into.put(line)
    into.put(None)


def listening_port(lines):
    while True:
        line = lines.get(timeout=PATIENCE)
        if line is None:
            raise RuntimeError("the station ended before it listened")
        try:
            event = json.loads(line)
        except ValueError:
            continue
        if event.get("event") == "listening":
            return event["port"]


def ask(port, method, path, headers, body):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=PATIENCE)
    try:
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        return response.status, response.getheaders(), response.read().decode("utf-8", "replace")
    finally:
        connection.close()


def check(port, row):
    method, path, headers, body, status, content_type, wanted, holds = row
    got_status, got_headers, got_body = ask(port, method, path, headers, body)
    by_name = {name.lower(): value for name, value in got_headers}
    faults = []
    if got_status != status:
        faults.append("status %d, not %d" % (got_status, status))
    if not by_name.get("content-type", "").startswith(content_type):
        faults.append("Content-Type %r" % by_name.get("content-type"))
    for name, value in wanted.items():
        if name.lower() not in by_name or (value is not None and by_name[name.lower()] != value):
            faults.append("%s %r" % (name, by_name.get(name.lower())))
    if holds not in got_body:
        faults.append("body %r" % got_body[:200])
    return faults


# HEAD is answered with the head alone: a body sent after it would be read as
# the next response on the connection. A GET follows it on the same
# connection, so what comes after the first head is either nothing (the
# connection was closed) or the next response.
BODILESS = [("HEAD", "/"), ("HEAD", "/api/state")]


def check_bodiless(port, method, path):
    host = "127.0.0.1:%d" % port
    asked = "%s %s HTTP/1.1\r\nHost: %s\r\n\r\nGET /api/nothing HTTP/1.1\r\nHost: %s\r\n\r\n" % (method, path, host, host)
    with socket.create_connection(("127.0.0.1", port), timeout=PATIENCE) as connection:
        connection.sendall(asked.encode("ascii"))
        got = b""
        while got.count(b"\r\n\r\n") < 2:
            part = connection.recv(65536)
            if not part:
                break
            got += part
    head, _, rest = got.partition(b"\r\n\r\n")
    faults = []
    if not head.startswith(b"HTTP/1.1 200"):
        faults.append("head %r" % head[:80])
    if rest and not rest.startswith(b"HTTP/1.1 "):
        faults.append("a body after the head: %r" % rest[:80])
    return faults


def main():
    workdir, program = sys.argv[1], sys.argv[2:]
    os.makedirs(workdir, exist_ok=True)
    image = os.path.join(workdir, "image.neld")
    token = os.path.join(workdir, "token")
    with open(image, "wb") as out:
        out.write(IMAGE_BYTES)
    with open(token, "w") as out:
        out.write(TOKEN + "\n")
    station = subprocess.Popen(program + ["--simulate", "--json", "station", "--listen", "127.0.0.1:0", "--token-file",
                                          "Z:" + token, "Z:" + image], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                               text=True, cwd=workdir)
    lines = queue.Queue()
    threading.Thread(target=read_lines, args=(station.stdout, lines), daemon=True).start()
    passed = failed = 0
    try:
        port = listening_port(lines)
        for method, path in BODILESS:
            faults = check_bodiless(port, method, path)
            print("%s %s %s: %s" % ("ok  " if not faults else "FAIL", method, path, "; ".join(faults) or "head only"))
            passed, failed = passed + (not faults), failed + bool(faults)
        for row in ROWS:
            faults = check(port, row)
            print("%s %s %s: %s" % ("ok  " if not faults else "FAIL", row[0], row[1], "; ".join(faults) or row[4]))
            passed, failed = passed + (not faults), failed + bool(faults)
        station.wait(timeout=PATIENCE)
        print("ok   the station ended after its stop")
        passed += 1
    except Exception as error:  # noqa: BLE001 - any failure is the test's
        print("FAIL %s" % error)
        failed += 1
    finally:
        if station.poll() is None:
            station.kill()
            station.wait()
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
