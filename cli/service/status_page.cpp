/*
 * Holds the station's web page, styles and script included, as one string built into the program.
 * On loading, the script reads /api/state to fill the header and the tiles, and opens an event
 * stream on /api/events. A progress event for a port that has a tile only moves that tile's bar;
 * other readable events cause a new read of the whole state. The tiles map, keyed by port name,
 * ties both paths to the same elements. Opening the stream also reads the state, so what changed
 * during a lost connection shows after reconnecting.
 */
#include "cli/service/status_page.h"

namespace cli {
namespace {

// Texts from the data are only ever set as textContent, never as markup.
constexpr std::string_view kPage = R"PAGE(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>neld station</title>
<style>
  * { box-sizing: border-box; }
  body { margin: 0; font: 14px/1.3 "DejaVu Sans", Tahoma, Arial, sans-serif; background: #eef0f3; color: #1d232b; }
  header { display: flex; flex-wrap: wrap; gap: 4px 24px; align-items: baseline; padding: 8px 12px;
           background: #1d232b; color: #f4f6f8; }
  header h1 { font-size: 16px; margin: 0; }
  header .sha { font-family: "DejaVu Sans Mono", monospace; font-size: 12px; color: #b8c2cc; }
  header .totals span { margin-right: 14px; }
  #link { margin-left: auto; font-size: 12px; padding: 1px 8px; border-radius: 8px; background: #3b7d3b; }
  #link.down { background: #a33a2e; }
  main { display: grid; grid-template-columns: repeat(auto-fill, minmax(200px, 1fr)); gap: 8px; padding: 8px 12px; }
  .tile { background: #fff; border-left: 8px solid #9aa4ae; border-radius: 4px; padding: 6px 8px; min-height: 128px;
          box-shadow: 0 1px 2px rgba(0,0,0,.15); overflow: hidden; }
  .tile.updating { border-color: #2f6fc4; }
  .tile.passed { border-color: #2e8b3a; background: #eef8ef; }
  .tile.failed { border-color: #c0392b; background: #fbeeed; }
  .tile.stalled { border-color: #d68910; background: #fdf4e6; }
  .tile.paused { opacity: .6; }
  .port { font-weight: bold; font-size: 16px; }
  .state { float: right; font-size: 12px; text-transform: uppercase; color: #56606a; }
  .id { font-family: "DejaVu Sans Mono", monospace; font-size: 11px; color: #56606a; white-space: nowrap;
        overflow: hidden; text-overflow: ellipsis; }
  .bar { height: 10px; background: #dde2e7; border-radius: 5px; margin: 6px 0; overflow: hidden; }
  .bar div { height: 100%; width: 0; background: #2f6fc4; }
  .passed .bar div { background: #2e8b3a; } .failed .bar div { background: #c0392b; } .stalled .bar div { background: #d68910; }
  .status { font-weight: bold; }
  .reason { font-size: 12px; color: #7a2a20; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-height: 16px; }
  .passed .reason { color: #2b5e31; }
  .counts { font-size: 12px; color: #56606a; }
</style>
</head>
<body>
<header>
  <h1 id="image">neld station</h1>
  <span class="sha" id="sha256"></span>
  <span class="totals">
    <span>passed <b id="passed">0</b></span><span>failed <b id="failed">0</b></span><span>updating <b id="updating">0</b></span>
  </span>
  <span id="since"></span>
  <span id="link" class="down">connecting</span>
</header>
<main id="ports"></main>
<script>
"use strict";
const tiles = new Map();
let events = null, refreshing = false, again = false;

function text(id, value) { document.getElementById(id).textContent = value; }

function hex2(code) { return ("0" + Number(code).toString(16).toUpperCase()).slice(-2); }

// The window's own words: "Обновление" while it runs, then "Успешно" or
// "Ошибка 0x04", and "Статус" before the first update.
function statusWords(p) {
  if (p.state === "updating") return "Обновление";
  if (typeof p.code === "number") return p.code === 0 ? "Успешно" : "Ошибка 0x" + hex2(p.code);
  return typeof p.result === "string" && p.result ? p.result : "Статус";
}

// What the status does not say, in the API's words: a stalled or paused port.
function stateTag(p) {
  return [p.state === "stalled" ? "stalled" : "", p.paused ? "paused" : ""].filter((part) => part).join(" · ");
}

// Ports in their own order, each number by its value: 1-2 before 1-10.
function portOrder(a, b) {
  const as = a.split(/[-.]/), bs = b.split(/[-.]/);
  for (let i = 0; i < Math.min(as.length, bs.length); ++i) {
    const x = Number(as[i]), y = Number(bs[i]);
    const order = Number.isInteger(x) && Number.isInteger(y) ? x - y : as[i].localeCompare(bs[i]);
    if (order !== 0) return order;
  }
  return as.length - bs.length;
}

// The words of the result beside the window's status, then why it failed.
function reasonOf(p) {
  const words = typeof p.code === "number" && typeof p.result === "string" ? p.result : "";
  const why = typeof p.reason === "string" ? p.reason : "";
  return [words, why].filter((part) => part).join(": ");
}

function tileFor(port) {
  let t = tiles.get(port);
  if (t) return t;
  const el = document.createElement("section");
  el.className = "tile";
  el.dataset.port = port;
  const part = (cls, tag) => { const e = document.createElement(tag || "div"); e.className = cls; el.appendChild(e); return e; };
  t = { el, state: part("state", "span"), port: part("port"), id: part("id"), bar: part("bar"),
        status: part("status"), reason: part("reason"), counts: part("counts") };
  t.fill = document.createElement("div");
  t.bar.appendChild(t.fill);
  t.port.textContent = port;
  tiles.set(port, t);
  const after = Array.from(tiles.keys()).filter((other) => portOrder(other, port) > 0).sort(portOrder)[0];
  document.getElementById("ports").insertBefore(el, after === undefined ? null : tiles.get(after).el);
  return t;
}

function showPort(p) {
  const t = tileFor(String(p.port));
  const state = String(p.state || "idle");
  t.el.className = "tile " + state + (p.paused ? " paused" : "");
  t.el.dataset.state = state;
  t.state.textContent = stateTag(p);
  t.id.textContent = p.id || "ID CPU";
  const percent = Math.max(0, Math.min(100, Number(p.percent) || 0));
  t.fill.style.width = percent + "%";
  t.status.textContent = statusWords(p);
  t.reason.textContent = reasonOf(p);
  t.reason.title = reasonOf(p);
  t.counts.textContent = "passed " + (p.passed || 0) + " · failed " + (p.failed || 0) +
                         (p.attempt > 1 ? " · attempt " + p.attempt : "");
}

function showState(s) {
  const image = s.image || {};
  text("image", (image.name || "neld station") + (image.size !== undefined ? " (" + image.size + " bytes)" : ""));
  text("sha256", image.sha256 ? "SHA-256 " + image.sha256 : "");
  const totals = s.totals || {};
  text("passed", totals.passed || 0);
  text("failed", totals.failed || 0);
  text("updating", totals.updating || 0);
  text("since", s.since ? "since " + s.since : "");
  for (const p of s.ports || []) showPort(p);
}

// One state read at a time; events that come meanwhile ask for one more.
async function refresh() {
  if (refreshing) { again = true; return; }
  refreshing = true;
  try {
    const answer = await fetch("/api/state", { cache: "no-store" });
    if (answer.ok) showState(await answer.json());
  } catch (e) {
  } finally {
    refreshing = false;
    if (again) { again = false; refresh(); }
  }
}

function link(up) {
  const el = document.getElementById("link");
  el.textContent = up ? "live" : "reconnecting";
  el.className = up ? "" : "down";
}

function onEvent(message) {
  let e;
  try { e = JSON.parse(message.data); } catch (x) { return; }
  if (e.event === "progress" && e.port !== undefined && tiles.has(String(e.port))) {
    const t = tiles.get(String(e.port));
    t.fill.style.width = Math.max(0, Math.min(100, Number(e.percent) || 0)) + "%";
    return;
  }
  refresh();
}

// The browser reconnects by itself while the station answers; once it gave
// up (the station went away and came back refusing at first), start again.
function connect() {
  events = new EventSource("/api/events");
  events.onopen = () => { link(true); refresh(); };
  events.onmessage = onEvent;
  events.addEventListener("missed", refresh);
  events.onerror = () => {
    link(false);
    if (events.readyState === EventSource.CLOSED) { events.close(); setTimeout(connect, 2000); }
  };
}

refresh();
connect();
</script>
</body>
</html>
)PAGE";

}  // namespace

// The view points at a constant that lives as long as the program, so callers may keep it without
// copying. The text is the same on each call, as live values come through the script. When editing
// the page, keep the raw string's closing mark out of it, and keep the state names in step with
// the tile styles: a state without a style gets the grey border. Several events during one state
// read set the same flag, so three of them cause one further read, not three. Percentages are held
// to 0 to 100: 130 fills the bar, and a missing one empties it.
std::string_view StatusPage() { return kPage; }

}  // namespace cli
