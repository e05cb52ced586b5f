#!/usr/bin/env python3
"""The station's HTTP service end to end: a real `neld station --listen` over
the scripted simulated world, read and driven through its API, its page in
headless Chromium, its metrics checked by promtool and scraped by a real
Prometheus server on loopback.

  station_service_e2e.py NELD SAMPLE_IMAGE ARTEFACT_DIR

One line a check, then "N passed, N failed"; exit status 0 when all passed.
The screenshot of the page is left in ARTEFACT_DIR."""

import json
import os
import queue
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp_browser  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FOUR_PORTS = os.path.join(HERE, "four_ports.script")
TOKEN = "e2e-token-7f3a"
# How long anything the checks wait for may take before it counts as never.
PATIENCE = 60.0


class Station:
    """One `neld --json station` run; its events read as they come."""

    def __init__(self, neld, image, workdir, script, extra=(), listen="127.0.0.1:0"):
        env = dict(os.environ)
        env.update({"NELD_SIMULATE_SCRIPT": script, "NELD_SIMULATE_RUN": os.path.join(workdir, "run-%d" % time.monotonic_ns()),
                    "XDG_STATE_HOME": os.path.join(workdir, "state")})
        token = os.path.join(workdir, "token")
        with open(token, "w") as out:
            out.write(TOKEN + "\n")
        self.process = subprocess.Popen([neld, "--simulate", "--json", "station", "--listen", listen, "--token-file", token]
                                        + list(extra) + [image], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                        text=True)
        self.lines = queue.Queue()
        self.events = []
        threading.Thread(target=self._read, daemon=True).start()
        listening = self.wait_for(lambda e: e.get("event") == "listening")
        self.port = listening["port"]
        self.url = listening["url"]

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(json.loads(line))
        self.lines.put(None)

    def wait_for(self, found):
        deadline = time.monotonic() + PATIENCE
        for event in self.events:
            if found(event):
                return event
        while time.monotonic() < deadline:
            try:
                event = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                break
            if event is None:
                break
            self.events.append(event)
            if found(event):
                return event
        raise AssertionError("the station never printed what was waited for; it printed %s" % self.events[-5:])

    def results(self):
        return [e for e in self.events if e.get("event") == "result"]

    def end(self):
        """Waits for the station's own end; its exit status."""
        try:
            return self.process.wait(timeout=PATIENCE)
        finally:
            self.kill()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def request(url, method="GET", body=None, headers=None, token=None):
    """(status, body text) of one request."""
    headers = dict(headers or {})
    if token:
        headers["Authorization"] = "Bearer " + token
    data = body.encode() if isinstance(body, str) else body
    req = urllib.request.Request(url, data=data, method=method, headers=headers)
    try:
        with urllib.request.urlopen(req, timeout=PATIENCE) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as refused:
        return refused.code, refused.read().decode()


def raw_request(port, data):
    """The status of a request sent as raw bytes."""
    with socket.create_connection(("127.0.0.1", port), timeout=PATIENCE) as connection:
        connection.sendall(data)
        answer = b""
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            answer += chunk
    return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else 0


def read_events(url, count, last_id=None):
    """The first `count` (id, event) pairs of a stream."""
    headers = {"Accept": "text/event-stream"}
    if last_id is not None:
        headers["Last-Event-ID"] = str(last_id)
    req = urllib.request.Request(url + "api/events", headers=headers)
    got, frame = [], {}
    with urllib.request.urlopen(req, timeout=PATIENCE) as stream:
        for raw in stream:
            line = raw.decode().rstrip("\n")
            if line == "":
                if "data" in frame:
                    got.append((int(frame.get("id", 0)), json.loads(frame["data"]), frame.get("event", "message")))
                    if len(got) >= count:
                        return got
                frame = {}
                continue
            key, _, value = line.partition(": ")
            frame[key] = value
    return got


def metric(text, series):
    for line in text.splitlines():
        if line.startswith(series + " "):
            return float(line.split(" ")[1])
    raise AssertionError("no %s in the metrics" % series)


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, name, function):
        try:
            function()
        except Exception as problem:  # noqa: BLE001 - every fault is a failed check
            print("%s: FAILED (%s)" % (name, problem))
            self.failed += 1
            return
        print("%s: passed" % name)
        self.passed += 1


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def api_run(neld, image, workdir, checks):
    station = Station(neld, image, workdir, FOUR_PORTS)
    try:
        authority = "127.0.0.1:%d" % station.port
        stop = b'{"mode":"now"}'

        def hostile_requests_while_updating():
            station.wait_for(lambda e: e.get("event") == "progress")
            cases = [
                ("no token", b"POST /api/stop HTTP/1.1\r\nHost: %s\r\nContent-Length: 14\r\n\r\n" % authority.encode() + stop, 401),
                ("wrong token", b"POST /api/stop HTTP/1.1\r\nHost: %s\r\nAuthorization: Bearer x\r\nContent-Length: 14\r\n\r\n"
                 % authority.encode() + stop, 401),
                ("wrong Host", b"POST /api/stop HTTP/1.1\r\nHost: rebound.example\r\nAuthorization: Bearer %s\r\n"
                 b"Content-Length: 14\r\n\r\n" % TOKEN.encode() + stop, 403),
                ("cross-origin", b"POST /api/stop HTTP/1.1\r\nHost: %s\r\nOrigin: http://evil.example\r\nAuthorization: Bearer %s\r\n"
                 b"Content-Length: 14\r\n\r\n" % (authority.encode(), TOKEN.encode()) + stop, 403),
                ("oversized request line", b"GET /" + b"a" * 9000 + b" HTTP/1.1\r\nHost: %s\r\n\r\n" % authority.encode(), 414),
                ("oversized headers", b"GET / HTTP/1.1\r\nHost: %s\r\n" % authority.encode() + b"X-A: b\r\n" * 3000 + b"\r\n", 431),
                ("oversized body", b"POST /api/stop HTTP/1.1\r\nHost: %s\r\nAuthorization: Bearer %s\r\nContent-Length: 4000\r\n\r\n"
                 % (authority.encode(), TOKEN.encode()) + b" " * 4000, 413),
                ("bad JSON", b"POST /api/stop HTTP/1.1\r\nHost: %s\r\nAuthorization: Bearer %s\r\nContent-Length: 8\r\n\r\n{\"mode\":"
                 % (authority.encode(), TOKEN.encode()), 400),
                ("unknown port", b"POST /api/ports/9-9/pause HTTP/1.1\r\nHost: %s\r\nAuthorization: Bearer %s\r\nContent-Length: 0\r\n\r\n"
                 % (authority.encode(), TOKEN.encode()), 404),
                ("path traversal", b"GET /../../etc/passwd HTTP/1.1\r\nHost: %s\r\n\r\n" % authority.encode(), 404),
            ]
            silent = socket.create_connection(("127.0.0.1", station.port))  # connects and never sends
            stalled = socket.socket()
            stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            stalled.connect(("127.0.0.1", station.port))
            stalled.sendall(b"GET /api/events HTTP/1.1\r\nHost: %s\r\nLast-Event-ID: 0\r\n\r\n" % authority.encode())
            crowd = [socket.create_connection(("127.0.0.1", station.port)) for _ in range(200)]
            for connection in crowd:
                connection.sendall(b"GET /api/state HTTP/1.1\r\nHost: %s\r\n\r\n" % authority.encode())
            wrong = [(name, status, raw_request(station.port, data)) for name, data, status in cases]
            wrong = [case for case in wrong if case[1] != case[2]]
            answered = 0
            for connection in crowd:
                connection.settimeout(PATIENCE)
                answered += connection.recv(12).startswith(b"HTTP/1.1 200")
                connection.close()
            silent.close()
            stalled.close()
            expect(not wrong, "answered otherwise: %s" % wrong)
            expect(answered == 200, "%d of 200 connections answered" % answered)

        checks.check("hostile requests mid-update, each with its status", hostile_requests_while_updating)

        def every_port_finishes():
            station.wait_for(lambda e: len(station.results()) >= 4)
            by_port = {r["port"]: r for r in station.results()}
            expect(sorted(by_port) == ["1-1", "1-2", "1-3", "1-4"], "results for %s" % sorted(by_port))
            for port in ("1-1", "1-3", "1-4"):
                expect(by_port[port]["code"] == 0 and by_port[port]["step"] == by_port[port]["steps"],
                       "%s: %s" % (port, by_port[port]))
            expect(by_port["1-2"]["code"] == 4, "1-2: %s" % by_port["1-2"])

        checks.check("every port finishes as scripted, the hostile requests notwithstanding", every_port_finishes)

        def state_matches_run():
            status, body = request(station.url + "api/state")
            expect(status == 200, "status %d" % status)
            state = json.loads(body)
            expect(state["image"]["sha256"] and state["image"]["size"] > 0, "image %s" % state["image"])
            ports = {p["port"]: p for p in state["ports"]}
            expect(ports["1-1"]["state"] == "passed" and ports["1-2"]["state"] == "failed", "states %s" % ports)
            expect(ports["1-2"]["code"] == 4 and ports["1-2"]["reason"], "1-2 %s" % ports["1-2"])
            expect(state["totals"]["passed"] == 3 and state["totals"]["failed"] == 1, "totals %s" % state["totals"])

        checks.check("the state after the run", state_matches_run)

        def events_and_comeback():
            first = read_events(station.url, 6, last_id=0)
            start = first[0][0]
            expect([i for i, _, _ in first] == list(range(start, start + 6)), "ids %s" % [i for i, _, _ in first])
            expect(first[0][1]["event"] == "station", "first %s" % first[0][1])
            again = read_events(station.url, 3, last_id=start + 2)
            expect([i for i, _, _ in again] == [start + 3, start + 4, start + 5], "after the third: %s" % [i for i, _, _ in again])
            expect([e for _, e, _ in again] == [e for _, e, _ in first[3:6]], "the same events again")

        checks.check("events with ids, and a comeback with Last-Event-ID", events_and_comeback)

        def pause_and_resume():
            for action, paused in (("pause", True), ("resume", False)):
                status, body = request(station.url + "api/ports/1-1/" + action, "POST", "", token=TOKEN)
                expect(status == 200, "%s: %d %s" % (action, status, body))
                state = json.loads(request(station.url + "api/state")[1])
                port = [p for p in state["ports"] if p["port"] == "1-1"][0]
                expect(port["paused"] is paused, "%s: %s" % (action, port))

        checks.check("pause and resume", pause_and_resume)

        metrics_text = {}

        def metrics_equal_totals():
            status, text = request(station.url + "metrics")
            expect(status == 200, "status %d" % status)
            state = json.loads(request(station.url + "api/state")[1])
            expect(metric(text, "neld_station_passed_total") == state["totals"]["passed"], "passed")
            expect(metric(text, "neld_station_failed_total") == state["totals"]["failed"], "failed")
            for port in state["ports"]:
                expect(metric(text, 'neld_station_port_passed_total{port="%s"}' % port["port"]) == port["passed"], port["port"])
                expect(metric(text, 'neld_station_port_failed_total{port="%s"}' % port["port"]) == port["failed"], port["port"])
            expect(metric(text, "neld_station_update_duration_seconds_count") == 4, "durations")
            metrics_text["text"] = text

        checks.check("the metrics' counters equal the totals", metrics_equal_totals)

        def promtool_passes():
            checked = subprocess.run(["promtool", "check", "metrics"], input=metrics_text["text"], text=True,
                                     capture_output=True, timeout=PATIENCE)
            expect(checked.returncode == 0, checked.stdout + checked.stderr)

        checks.check("promtool check metrics", promtool_passes)

        def prometheus_scrapes():
            prometheus_dir = os.path.join(workdir, "prometheus")
            os.makedirs(prometheus_dir)
            config = os.path.join(prometheus_dir, "prometheus.yml")
            with open(config, "w") as out:
                out.write("global:\n  scrape_interval: 1s\nscrape_configs:\n  - job_name: neld-station\n"
                          "    static_configs:\n      - targets: ['127.0.0.1:%d']\n" % station.port)
            web = free_port()
            server = subprocess.Popen(["prometheus", "--config.file=" + config, "--storage.tsdb.path=" + prometheus_dir + "/data",
                                       "--web.listen-address=127.0.0.1:%d" % web],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                deadline = time.monotonic() + PATIENCE
                value = None
                while time.monotonic() < deadline:
                    try:
                        with urllib.request.urlopen("http://127.0.0.1:%d/api/v1/query?query=neld_station_passed_total" % web,
                                                    timeout=5) as answer:
                            result = json.load(answer)["data"]["result"]
                        if result:
                            value = float(result[0]["value"][1])
                            break
                    except (urllib.error.URLError, ConnectionError, KeyError, ValueError):
                        pass
                    time.sleep(0.5)
                expect(value == 3, "Prometheus answered %s" % value)
            finally:
                server.terminate()
                server.wait(timeout=PATIENCE)

        checks.check("a Prometheus server scrapes the station's passed total", prometheus_scrapes)

        def drain_ends_the_station():
            status, body = request(station.url + "api/stop", "POST", '{"mode":"drain"}', token=TOKEN)
            expect(status == 202, "%d %s" % (status, body))
            stopped = station.wait_for(lambda e: e.get("event") == "stopped")
            code = station.end()
            expect(code == stopped["exit"], "exit %s, stopped %s" % (code, stopped))

        checks.check("stop drain ends the station", drain_ends_the_station)
    finally:
        station.kill()

    # A station with a port that never finishes on its own: stop now.
    hang = os.path.join(workdir, "hang.script")
    with open(hang, "w") as out:
        out.write("0.0 plug 1-1 hang-at 20\n")
    station = Station(neld, image, workdir, hang)
    try:
        def stop_now_interrupts():
            station.wait_for(lambda e: e.get("event") == "progress")
            status, body = request(station.url + "api/stop", "POST", '{"mode":"now"}', token=TOKEN)
            expect(status == 202, "%d %s" % (status, body))
            stopped = station.wait_for(lambda e: e.get("event") == "stopped")
            expect(station.end() == 130 and stopped["exit"] == 130, "stopped %s" % stopped)

        checks.check("stop now interrupts the station (130)", stop_now_interrupts)
    finally:
        station.kill()


def page_run(neld, image, workdir, artefacts, checks):
    port = free_port()
    station = Station(neld, image, workdir, FOUR_PORTS, listen="127.0.0.1:%d" % port)
    browser = cdp_browser.Browser(1280, 720)
    try:
        browser.navigate(station.url)

        def wait_in_page(expression, what):
            deadline = time.monotonic() + PATIENCE
            while time.monotonic() < deadline:
                value = browser.evaluate(expression)
                if value:
                    return value
                time.sleep(0.2)
            raise AssertionError("the page never showed " + what)

        tiles = "Array.from(document.querySelectorAll('.tile')).map(t => ({port: t.dataset.port, state: t.dataset.state, " \
                "status: t.querySelector('.status').textContent, reason: t.querySelector('.reason').textContent, " \
                "tag: t.querySelector('.state').textContent}))"

        def four_tiles_one_passes_one_fails():
            station.wait_for(lambda e: len(station.results()) >= 4)
            shown = wait_in_page("(() => { const t = %s; return t.length === 4 && t.filter(x => x.state === 'passed').length === 3 "
                                 "&& t.some(x => x.state === 'failed') ? t : null; })()" % tiles, "4 finished tiles")
            failed = [t for t in shown if t["state"] == "failed"][0]
            expect(failed["port"] == "1-2" and failed["status"] == "Ошибка 0x04" and failed["reason"], "failed tile %s" % failed)
            expect(all(t["status"] == "Успешно" for t in shown if t["state"] == "passed"), "passed tiles %s" % shown)
            # Plugged 1-3 first: the tiles follow the ports, not the plugs,
            # and say nothing beside the window's words but what they lack.
            expect([t["port"] for t in shown] == ["1-1", "1-2", "1-3", "1-4"], "tiles in the order %s" % shown)
            expect(all(t["tag"] == "" for t in shown), "tags beside the status %s" % shown)
            ordered = browser.evaluate("['2-1', '1-10', '1-2', '1-1.3'].sort(portOrder)")
            expect(ordered == ["1-1.3", "1-2", "1-10", "2-1"], "ports ordered as %s" % ordered)

        checks.check("the page: 4 tiles, passed with Успешно, 1-2 failed with Ошибка 0x04 and its reason",
                     four_tiles_one_passes_one_fails)

        def totals_match_state():
            state = json.loads(request(station.url + "api/state")[1])
            shown = browser.evaluate("['passed','failed','updating'].map(id => Number(document.getElementById(id).textContent))")
            expected = [state["totals"][k] for k in ("passed", "failed", "updating")]
            expect(shown == expected, "page %s, state %s" % (shown, expected))

        checks.check("the page's totals match /api/state", totals_match_state)

        def screenshot_kept():
            os.makedirs(artefacts, exist_ok=True)
            path = os.path.join(artefacts, "station-page.png")
            browser.screenshot(path)
            with open(path, "rb") as shot:
                expect(shot.read(8) == b"\x89PNG\r\n\x1a\n", "not a PNG")

        checks.check("a screenshot of the page kept", screenshot_kept)

        def reconnects_after_restart():
            before = browser.evaluate("document.getElementById('since').textContent")
            request(station.url + "api/stop", "POST", '{"mode":"now"}', token=TOKEN)
            station.end()
            wait_in_page("document.getElementById('link').textContent === 'reconnecting'", "that it lost the station")
            again = Station(neld, image, workdir, FOUR_PORTS, listen="127.0.0.1:%d" % port)
            try:
                wait_in_page("document.getElementById('link').textContent === 'live' && "
                             "document.getElementById('since').textContent !== %s" % json.dumps(before),
                             "the restarted station")
                again.wait_for(lambda e: e.get("event") == "result")
                wait_in_page("Array.from(document.querySelectorAll('.tile')).some(t => t.dataset.state === 'passed')",
                             "a result of the restarted station")
            finally:
                again.kill()

        checks.check("the page reconnects by itself after the station restarts", reconnects_after_restart)
    finally:
        browser.close()
        station.kill()


def main():
    neld, image, artefacts = sys.argv[1:4]
    missing = [tool for tool in ("chromium", "promtool", "prometheus") if shutil.which(tool) is None]
    if missing:
        print("missing %s: run scripts/setup" % ", ".join(missing))
        print("0 passed, 1 failed")
        return 1
    checks = Checks()
    workdir = tempfile.mkdtemp(prefix="neld-service-e2e-")
    try:
        api_run(neld, image, workdir, checks)
        page_run(neld, image, workdir, artefacts, checks)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
