// A page of the browser version driven with real input in headless
// Chromium or Firefox, each step's canvas compared colour for colour with the
// headless platform's replay of the same steps (tools/replay_session). Shared
// by the browser tests that need no more of the page than that.
"use strict";
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const STEP_TIMEOUT = 10000;
const TYPES = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
  ".ico": "image/x-icon", ".png": "image/png", ".webmanifest": "application/manifest+json"};

function options() {
  const o = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i + 1 < argv.length; i += 2) o[argv[i].replace(/^--/, "")] = argv[i + 1];
  for (const name of ["site", "replay"]) if (!o[name]) throw new Error("missing --" + name);
  o.replay = path.resolve(o.replay);
  return o;
}

// Answers with the site's file of that name, or 404 for anything outside it.
function sendSiteFile(site, name, response) {
  const file = path.join(site, name === "/" ? "index.html" : path.normalize(name));
  if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream"});
  response.end(fs.readFileSync(file));
}

function serve(site) {
  const server = http.createServer((request, response) => {
    sendSiteFile(site, decodeURIComponent(new URL(request.url, "http://x").pathname), response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const pixelColumn = (x) => Math.round((x + 12.8) * 11.09375);
const pixelRow = (y) => Math.round((y + 4.24) * 11.833004);

class Page {
  constructor(page) {
    this.page = page;
    this.steps = [];  // the replay's lines
    this.x = this.y = this.buttons = 0;
    this.errors = [];
    page.on("pageerror", (e) => this.errors.push(e.message));
  }

  async open(base) {
    await this.page.goto(base + "/");
    await this.rest();
    this.rect = await this.page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return {left: r.left, top: r.top, scale: r.width / 640};
    });
  }

  async rest() {
    await this.page.waitForFunction(() => window.Module && Module.tess && Module.tess.wake !== null,
      {timeout: STEP_TIMEOUT, polling: 10});
  }

  // To whole page pixels (Firefox's mouse events have no fractions), noting
  // the screen pixel the page makes of them.
  async move(lx, ly) {
    const {left, top, scale} = this.rect;
    const x = Math.floor(left + (pixelColumn(lx) + 0.5) * scale);
    const y = Math.floor(top + (pixelRow(ly) + 0.5) * scale);
    this.x = Math.min(639, Math.max(0, Math.floor((x - left) / scale)));
    this.y = Math.min(479, Math.max(0, Math.floor((y - top) / scale)));
    await this.page.mouse.move(x, y);
    this.steps.push(`mouse ${this.x} ${this.y} ${this.buttons}`);
    await this.rest();
  }

  async button(down) {
    if (down) await this.page.mouse.down(); else await this.page.mouse.up();
    this.buttons = down ? 1 : 0;
    this.steps.push(`mouse ${this.x} ${this.y} ${this.buttons}`);
    await this.rest();
  }

  async click(lx, ly) {
    await this.move(lx, ly);
    await this.button(true);
    await this.button(false);
  }

  // A key with its modifiers held, and the key text the editor must get;
  // `commands` are the browser's editing commands the key also runs (Copy).
  async key(modifiers, code, texts, commands) {
    for (const m of modifiers) await this.page.keyboard.down(m);
    await this.page.keyboard.press(code, commands ? {commands} : {});
    for (const m of modifiers.slice().reverse()) await this.page.keyboard.up(m);
    this.steps.push("key " + texts.join(" "));
    await this.rest();
  }

  async canvasRgb() {
    const base64 = await this.page.evaluate(() => {
      const rgba = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 480).data;
      let text = "";
      for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return btoa(text);
    });
    return Buffer.from(base64, "base64");
  }

  title() { return this.page.title(); }
}

function replayScreen(o, lines) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-undo-"));
  const screen = path.join(work, "screen.rgb");
  const script = lines.concat([`screen ${screen}`]).join("\n") + "\n";
  const result = childProcess.spawnSync(o.replay, [], {cwd: work, input: script, timeout: 30000});
  assert.strictEqual(result.status, 0, "replay_session failed: " + (result.error || result.stderr));
  const bytes = fs.readFileSync(screen);
  fs.rmSync(work, {recursive: true, force: true});
  return bytes;
}

async function sameAsReplay(o, ed, what) {
  await ed.move(34.5, 20);  // the pointer off the grid
  const canvas = await ed.canvasRgb();
  const headless = replayScreen(o, ed.steps);
  let wrong = 0, first = -1;
  for (let i = 0; i < canvas.length; i++)
    if (canvas[i] !== headless[i]) {
      if (first < 0) first = Math.floor(i / 3);
      wrong++;
    }
  assert.strictEqual(wrong, 0, `${what}: the canvas differs from the headless screen, first at ` +
    `${first % 640}, ${Math.floor(first / 640)}`);
  return canvas;
}

// Chromium, or Firefox with --browser firefox, on a page size where the
// canvas is shown at scale 1.
async function launch(browser = "chromium") {
  const viewport = {width: 900, height: 700, deviceScaleFactor: 1};
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-profile-"));
  if (browser === "firefox") {
    // Firefox knows no clipboard permissions: this preference, meant for its
    // own tests, lets the page read the clipboard without asking.
    const firefox = await puppeteer.launch({browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true,
      userDataDir, extraPrefsFirefox: {"dom.events.testing.asyncClipboard": true}});
    const newPage = firefox.newPage.bind(firefox);
    firefox.newPage = async () => {
      const page = await newPage();
      await page.setViewport(viewport);
      return page;
    };
    return firefox;
  }
  const args = ["--disable-gpu"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true, args, defaultViewport: viewport,
    userDataDir});
}

function main(run) {
  run(options()).then(() => console.log("ok"), (e) => {
    console.error("FAIL:", e.message);
    process.exit(1);
  });
}

module.exports = {Page, launch, main, sameAsReplay, sendSiteFile, serve};
