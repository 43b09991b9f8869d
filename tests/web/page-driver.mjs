// Plays the page in headless Chromium as a phone would, through the DevTools protocol: a 390 x 844
// mobile viewport with touch, "Tap to start", a swipe up from the menu into level 1, the level played
// by two swipes, a tap on Next, then a reload. Screenshots and the page's localStorage go to OUT for the
// test to judge. Waits count the game's own time, so a slow machine only makes the run longer.
//
// node --experimental-websocket page-driver.mjs PAGE_DIR OUT NEXT_X NEXT_Y [CHROMIUM]
//   NEXT_X, NEXT_Y: where the popup's Next button is, in CSS points of the viewport.
//   Also: node page-driver.mjs --bench PAGE_DIR OUT   (first frame and frame times at ratios 1, 2, 3)
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const bench = process.argv[2] === "--bench";
const args = process.argv.slice(bench ? 3 : 2);
const [pageDir, out] = args;
const next = bench ? null : {x: Number(args[2]), y: Number(args[3])};
const chromium = args[bench ? 2 : 4] || "chromium";
fs.mkdirSync(out, {recursive: true});
const log = (line) => fs.appendFileSync(path.join(out, "driver.log"), line + "\n");

// The page's files, from 127.0.0.1 only.
const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
               ".json": "application/json", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".ogg": "audio/ogg"};
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
  const file = path.resolve(pageDir, name);
  if (!file.startsWith(path.resolve(pageDir) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, {"content-type": types[path.extname(file)] || "application/octet-stream"});
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "warpslide-chromium-"));
const flags = ["--headless=new", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--autoplay-policy=no-user-gesture-required", "--remote-debugging-port=0", `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) flags.push("--no-sandbox");  // Chromium will not start as root without it
const browser = spawn(chromium, [...flags, "about:blank"], {stdio: ["ignore", "ignore", "pipe"]});
let browserErr = "";
browser.stderr.on("data", (d) => { browserErr += d; });

async function finish(code) {
  const gone = new Promise((ok) => { if (browser.exitCode !== null) ok(); else browser.once("exit", ok); });
  try { browser.kill("SIGKILL"); } catch (e) {}
  await Promise.race([gone, new Promise((ok) => setTimeout(ok, 5000))]);
  server.close();
  try { fs.rmSync(profile, {recursive: true, force: true}); } catch (e) {}
  process.exit(code);
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
setTimeout(() => { log("the run took too long"); finish(3); }, 240000).unref();

async function until(what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error("gave up waiting for " + what);
    await sleep(50);
  }
}

const portFile = path.join(profile, "DevToolsActivePort");
const port = (await until("Chromium's DevTools port", () => fs.existsSync(portFile) && fs.readFileSync(portFile, "utf8").split("\n")[0], 30)).trim();
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const socket = new WebSocket(targets.find((t) => t.type === "page").webSocketDebuggerUrl);
await new Promise((ok, fail) => { socket.onopen = ok; socket.onerror = fail; });
let serial = 0;
const waiting = new Map();
socket.onmessage = (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && waiting.has(msg.id)) {
    const {ok, fail} = waiting.get(msg.id);
    waiting.delete(msg.id);
    if (msg.error) fail(new Error(JSON.stringify(msg.error)));
    else ok(msg.result);
  } else if (msg.method === "Runtime.consoleAPICalled") {
    log("page: " + msg.params.args.map((a) => a.value).join(" "));
  } else if (msg.method === "Runtime.exceptionThrown") {
    log("page exception: " + JSON.stringify(msg.params.exceptionDetails).slice(0, 500));
  }
};
const send = (method, params = {}) => new Promise((ok, fail) => {
  const id = ++serial;
  waiting.set(id, {ok, fail});
  socket.send(JSON.stringify({id, method, params}));
});
const evaluate = async (expression) => (await send("Runtime.evaluate", {expression, returnByValue: true, awaitPromise: true})).result.value;

async function open(ratio, query) {
  await send("Emulation.setDeviceMetricsOverride", {width: 390, height: 844, deviceScaleFactor: ratio, mobile: true});
  await send("Emulation.setTouchEmulationEnabled", {enabled: true, maxTouchPoints: 5});
  const started = Date.now();
  await send("Page.navigate", {url: `${origin}/index.html?nocache&ratio=${ratio}${query || ""}`});
  await until("the page's first frame", () => evaluate("window.Module && Module.firstFrameAt"), 60);
  return {navigated: started, firstFrame: await evaluate("Module.firstFrameAt")};
}
const gameTime = () => evaluate("Module.gameTime || 0");
async function waitGame(seconds) {
  const from = await gameTime();
  await until(`${seconds} s of game time`, async () => (await gameTime()) >= from + seconds, seconds * 20 + 10);
}
// Each gesture goes in one go, so a busy machine cannot stretch it past the swipe's time limit.
function touch(points) {
  const sends = points.map(([type, x, y]) => send("Input.dispatchTouchEvent", {type, touchPoints: type === "touchEnd" ? [] : [{x, y, id: 1}]}));
  return Promise.all(sends);
}
const tap = (x, y) => touch([["touchStart", x, y], ["touchEnd", x, y]]);
const swipe = (x0, y0, x1, y1) => touch([["touchStart", x0, y0], ["touchMove", (x0 + x1) / 2, (y0 + y1) / 2], ["touchMove", x1, y1], ["touchEnd", x1, y1]]);
async function screenshot(name) {
  const shot = await send("Page.captureScreenshot", {format: "png"});
  fs.writeFileSync(path.join(out, name), Buffer.from(shot.data, "base64"));
}
const storage = () => evaluate(`JSON.stringify(Object.fromEntries(Object.keys(localStorage).filter((k) => k.startsWith("warpslide:")).map((k) => [k, localStorage.getItem(k)])))`);

try {
  await send("Runtime.enable");
  await send("Page.enable");
  if (bench) {
    // The first frame after navigation, then the engine's own work per frame and the animation frames'
    // interval over the next seconds, at each pixel ratio drawn in full.
    const interval = `(async () => { const a = performance.now(); let n = 0;
      await new Promise((ok) => { const f = () => { if (++n < 120) requestAnimationFrame(f); else ok(); }; requestAnimationFrame(f); });
      return (performance.now() - a) / 120; })()`;
    const results = {};
    for (const ratio of [1, 2, 3]) {
      const t = await open(ratio, "&autostart");
      await sleep(1000);
      const frameIntervalMs = await evaluate(`${interval}`.replace(/\n/g, " "));
      const work = [...(await evaluate("Module.frameTimes.slice(-120)"))].sort((a, b) => a - b);
      results[ratio] = {firstFrameMs: t.firstFrame, frameWorkMedianMs: work[Math.floor(work.length / 2)], frameIntervalMs};
    }
    fs.writeFileSync(path.join(out, "bench.json"), JSON.stringify(results));
    await finish(0);
  }
  await open(1);
  await screenshot("start.png");
  await tap(195, 600);  // "Tap to start": the covering layer takes it; the game never sees it
  await until("the start layer to go", () => evaluate(`document.getElementById("start").classList.contains("hidden")`), 10);
  await waitGame(0.3);
  await screenshot("menu.png");
  await swipe(195, 560, 195, 380);  // up, onto the play block
  await waitGame(3);
  await screenshot("level.png");
  await swipe(100, 560, 300, 560);  // right, over the star onto the battery
  await waitGame(1.5);
  await swipe(195, 560, 195, 380);  // up, into the teleporter
  await waitGame(5);
  await screenshot("complete.png");
  fs.writeFileSync(path.join(out, "storage-complete.json"), await storage());
  await tap(next.x, next.y);
  await waitGame(3);
  await screenshot("next.png");
  fs.writeFileSync(path.join(out, "storage-next.json"), await storage());
  await send("Page.reload", {ignoreCache: false});
  await until("the old page to go", async () => !(await evaluate("window.Module && Module.firstFrameAt")), 30);
  await until("the reloaded page's first frame", () => evaluate("window.Module && Module.firstFrameAt"), 60);
  await waitGame(0.5);
  fs.writeFileSync(path.join(out, "storage-reload.json"), await storage());
  await screenshot("reload.png");
  await finish(0);
} catch (e) {
  log("driver: " + e.message);
  log("chromium said: " + browserErr.split("\n").filter((l) => !l.includes("dbus")).join("\n").slice(-3000));
  await finish(2);
}
