// The browser version's figures, measured in headless Chromium on a local
// server; printed as a markdown section. Run through scripts/bench-web.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require(path.join(__dirname, "..", "..", "tests", "web", "node_modules", "puppeteer-core"));

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const site = path.resolve(option("--site", "build-web/site"));
const loads = Number(option("--loads", "9"));
const TYPES = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css"};

function serve() {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, "http://x").pathname;
    if (name === "/static.html") {
      response.writeHead(200, {"Content-Type": "text/html"});
      response.end("<!DOCTYPE html><canvas width=640 height=480></canvas>");
      return;
    }
    // The least a page that shows a picture does: a canvas drawn at once.
    if (name === "/drawn.html") {
      response.writeHead(200, {"Content-Type": "text/html"});
      response.end("<!DOCTYPE html><canvas id=screen width=640 height=480></canvas><script>" +
        "const g = document.getElementById('screen').getContext('2d');" +
        "g.putImageData(new ImageData(640, 480), 0, 0); performance.mark('tesselyn-first-frame');" +
        "window.Module = {tess: {wake: () => {}}};</script>");
      return;
    }
    // The least a page that takes the pointer does: a canvas that listens.
    if (name === "/listening.html") {
      response.writeHead(200, {"Content-Type": "text/html"});
      response.end("<!DOCTYPE html><body style=margin:0><canvas id=screen width=640 height=480></canvas><script>" +
        "const c = document.getElementById('screen'); let last = 0;" +
        "for (const t of ['pointerdown', 'pointermove', 'pointerup']) c.addEventListener(t, (e) => { last = e.buttons; });" +
        "</script>");
      return;
    }
    const file = path.join(site, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store"});
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(1) + " KB";

// Firefox where Debian's firefox-esr is installed, driven through WebDriver
// BiDi; it has no task-time metric there, so only its first frame is timed.
const firefox = ["/usr/bin/firefox-esr", "/usr/bin/firefox"].find((f) => fs.existsSync(f));

async function browser(kind = "chromium") {
  if (kind === "firefox") {
    const b = await puppeteer.launch({browser: "firefox", executablePath: firefox, headless: true,
      userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-bench-web-"))});
    const newPage = b.newPage.bind(b);
    b.newPage = async () => {
      const page = await newPage();
      await page.setViewport({width: 1000, height: 700});
      return page;
    };
    return b;
  }
  const args = ["--disable-gpu"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true, args,
    defaultViewport: {width: 1000, height: 700},
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-bench-web-"))});
}

async function resting(page) {
  await page.waitForFunction(() => window.Module && Module.tess && Module.tess.wake !== null, {polling: 5});
}

async function firstFrame(base, kind, address) {
  const b = await browser(kind);
  try {
    const page = await b.newPage();
    await page.goto(base + address);
    await resting(page);
    return await page.evaluate(() => performance.getEntriesByName("tesselyn-first-frame")[0].startTime);
  } finally {
    await b.close();
  }
}

// The editor's page and a page that only draws its canvas, by turns.
async function firstFrames(base, kind) {
  const times = {editor: [], drawn: []};
  for (let i = 0; i < loads; i++) {
    times.editor.push(await firstFrame(base, kind, "/"));
    if (kind === "chromium") times.drawn.push(await firstFrame(base, kind, "/drawn.html"));
  }
  return times;
}

// One move of a held pointer from one grid cell to the next: the time from
// the event until the editor rests again, measured inside the page.
async function paintSteps(base) {
  const b = await browser();
  try {
    const page = await b.newPage();
    await page.goto(base + "/");
    await resting(page);
    return await page.evaluate(async () => {
      const canvas = document.getElementById("screen");
      const r = canvas.getBoundingClientRect();
      const at = (x, y) => ({clientX: r.left + (x + 0.5) * r.width / 640, clientY: r.top + (y + 0.5) * r.height / 480,
        pointerId: 1, pointerType: "mouse", bubbles: true});
      const rest = () => new Promise((resolve) => {
        const poll = () => (Module.tess.wake ? resolve(performance.now()) : queueMicrotask(poll));
        queueMicrotask(poll);
      });
      const col = (x) => Math.round((x + 12.8) * 11.09375), row = (y) => Math.round((y + 4.24) * 11.833004);
      const send = async (type, x, y, extra) => {
        const t0 = performance.now();
        canvas.dispatchEvent(new PointerEvent(type, Object.assign(at(x, y), extra)));
        return (await rest()) - t0;
      };
      await send("pointermove", col(31.5), row(-3.5), {});
      await send("pointerdown", col(31.5), row(-3.5), {button: 0, buttons: 1});
      await send("pointerup", col(31.5), row(-3.5), {button: 0, buttons: 0});
      await new Promise((r) => setTimeout(r, 100));
      await send("pointermove", col(2.5), row(2.5), {});
      await send("pointerdown", col(2.5), row(2.5), {button: 0, buttons: 1});
      // The clock's steps are coarse (0.1 ms here): the mean over many moves.
      const moves = 2000, t0 = performance.now();
      for (let i = 0; i < moves; i++) {
        const x = 2 + (i % 28), y = 2 + Math.floor(i / 28) % 28;
        await send("pointermove", col(x + 0.5), row(y + 0.5), {buttons: 1});
      }
      const mean = (performance.now() - t0) / moves;
      await send("pointerup", col(2.5), row(2.5), {button: 0, buttons: 0});
      return {mean, moves};
    });
  } finally {
    await b.close();
  }
}

async function idle(base, url) {
  const b = await browser();
  try {
    const page = await b.newPage();
    await page.goto(base + url);
    if (url === "/") await resting(page);
    // The first second or two the browser still optimises the page's code.
    await new Promise((r) => setTimeout(r, 2000));
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const t0 = await task();
    await new Promise((r) => setTimeout(r, 3000));
    return (await task()) - t0;
  } finally {
    await b.close();
  }
}

// Main-thread time for 2,000 real pointer moves over the page's canvas,
// without a button and as one painting drag, sent through the DevTools
// protocol as a mouse would send them.
async function pointerWork(base, url) {
  const b = await browser();
  try {
    const page = await b.newPage();
    await page.goto(base + url);
    if (url === "/") await resting(page);
    const r = await page.evaluate(() => {
      const c = document.getElementById("screen").getBoundingClientRect();
      return {left: c.left, top: c.top, scale: c.width / 640};
    });
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const col = (x) => Math.round((x + 12.8) * 11.09375), row = (y) => Math.round((y + 4.24) * 11.833004);
    const at = (px, py) => ({x: r.left + (px + 0.5) * r.scale, y: r.top + (py + 0.5) * r.scale});
    const mouse = (type, px, py, extra = {}) => cdp.send("Input.dispatchMouseEvent", Object.assign({type}, at(px, py), extra));
    const settle = async () => {
      if (url === "/") await resting(page);
      await new Promise((done) => setTimeout(done, 300));
    };
    // The matrix out, for a drag over its cells.
    await mouse("mouseMoved", col(31.5), row(-3.5));
    await mouse("mousePressed", col(31.5), row(-3.5), {button: "left", buttons: 1, clickCount: 1});
    await mouse("mouseReleased", col(31.5), row(-3.5), {button: "left", buttons: 0, clickCount: 1});
    await settle();
    const moves = 2000;
    const cell = (i) => [col(2 + (i % 28) + 0.5), row(2 + (Math.floor(i / 28) % 28) + 0.5)];
    let t0 = await task();
    for (let i = 0; i < moves; i++) await mouse("mouseMoved", ...cell(i));
    await settle();
    const hover = (await task()) - t0;
    await mouse("mouseMoved", ...cell(0));
    await mouse("mousePressed", ...cell(0), {button: "left", buttons: 1, clickCount: 1});
    t0 = await task();
    for (let i = 0; i < moves; i++) await mouse("mouseMoved", ...cell(i), {button: "left", buttons: 1});
    await settle();
    const drag = (await task()) - t0;
    await mouse("mouseReleased", ...cell(0), {button: "left", buttons: 0, clickCount: 1});
    return {hover, drag, moves};
  } finally {
    await b.close();
  }
}

async function main() {
  const rows = [];
  const sum = {raw: 0, gzip: 0, brotli: 0}, program = {raw: 0, gzip: 0, brotli: 0};
  // What the first load of the page fetches.
  for (const name of ["tesselyn.js", "tesselyn.wasm", "index.html", "first-screen.png", "screen.js", "page.js", "store.js", "tesselyn.css",
    "favicon.ico", "manifest.webmanifest"]) {
    const data = fs.readFileSync(path.join(site, name));
    const sizes = {raw: data.length, gzip: zlib.gzipSync(data, {level: 9}).length,
      brotli: zlib.brotliCompressSync(data, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length};
    rows.push(`| ${name} | ${kb(sizes.raw)} | ${kb(sizes.gzip)} | ${kb(sizes.brotli)} |`);
    for (const k of Object.keys(sum)) {
      sum[k] += sizes[k];
      if (name === "tesselyn.js" || name === "tesselyn.wasm") program[k] += sizes[k];
    }
  }
  rows.push(`| **all of the first load** | ${kb(sum.raw)} | ${kb(sum.gzip)} | ${kb(sum.brotli)} |`);
  const server = await serve();
  const base = "http://127.0.0.1:" + server.address().port;
  try {
    const chromiumFrames = await firstFrames(base, "chromium");
    const frames = chromiumFrames.editor, drawnFrames = chromiumFrames.drawn;
    const firefoxFrames = firefox ? (await firstFrames(base, "firefox")).editor : null;
    const firefoxVersion = firefox ? require("child_process").execFileSync(firefox, ["--version"]).toString().trim() : "";
    const steps = await paintSteps(base);
    const still = await idle(base, "/static.html");
    const editor = await idle(base, "/");
    // The two pages by turns, the median of each: other work on the machine
    // moves these figures more than anything the pages do.
    const runs = {listening: [], editor: []};
    for (let i = 0; i < 5; i++) {
      runs.listening.push(await pointerWork(base, "/listening.html"));
      runs.editor.push(await pointerWork(base, "/"));
    }
    const middle = (list) => ({hover: median(list.map((r) => r.hover)), drag: median(list.map((r) => r.drag)),
      moves: list[0].moves});
    const listening = middle(runs.listening), pointer = middle(runs.editor);
    const ms = (s) => (s * 1000).toFixed(0) + " ms";
    const ratio = (a, b) => (a / b).toFixed(2) + " ×";
    const chromium = require("child_process").execFileSync("/usr/bin/chromium", ["--version"], {stdio: ["ignore", "pipe", "ignore"]}).toString().trim();
    console.log(`## In the browser

Measured by \`scripts/bench-web\` in headless ${chromium} on a local server (${os.cpus().length} CPUs); the idle figures after 2 s of settling.

| File | Raw | gzip -9 | brotli 11 |
|---|---|---|---|
${rows.join("\n")}

| Figure | Measured | Goal |
|---|---|---|
| tesselyn.js + tesselyn.wasm | ${kb(program.raw)} raw, ${kb(program.gzip)} gzip, ${kb(program.brotli)} brotli | under 300 KB raw, 100 KB compressed |
| Navigation to the first drawn frame (median of ${loads} fresh loads; slowest) | ${median(frames).toFixed(1)} ms; ${Math.max(...frames).toFixed(1)} ms | under 100 ms |
| The same for a page that only draws its canvas, loaded by turns with the editor; the editor's median over it | ${median(drawnFrames).toFixed(1)} ms; ${ratio(median(frames), median(drawnFrames))} | at most 2 × |
| The same in ${firefoxVersion || "Firefox"} | ${firefoxFrames ? `${median(firefoxFrames).toFixed(1)} ms; ${Math.max(...firefoxFrames).toFixed(1)} ms` : "not installed"} | under 100 ms |
| Main-thread time for ${pointer.moves} pointer moves over the canvas (median of 5): the editor; a canvas that only listens | ${ms(pointer.hover)}; ${ms(listening.hover)} (${ratio(pointer.hover, listening.hover)}) | within 1.3 × |
| The same for a ${pointer.moves}-move painting drag | ${ms(pointer.drag)}; ${ms(listening.drag)} (${ratio(pointer.drag, listening.drag)}) | within 1.3 × |
| One paint step: a held pointer's move to the next cell until the editor rests (mean of ${steps.moves}) | ${steps.mean.toFixed(3)} ms | |
| Time in tasks over 3 s idle: the editor; a static page with one canvas | ${(editor * 1000).toFixed(2)} ms; ${(still * 1000).toFixed(2)} ms | no more than the static page |`);
  } finally {
    server.close();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
