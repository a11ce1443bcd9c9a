#!/usr/bin/env node
// Undo, redo and a whole-picture command in the browser version, in a real
// headless Chromium with real key events: Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and
// F5 (rotate, which the browser would take as a reload), each step's canvas
// compared colour for colour with the headless platform's replay of the
// same session, and the page's title marking the unsaved change.
//
//   web_undo_test.js --site DIR --replay PATH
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
  ".ico": "image/x-icon"};

function options() {
  const o = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i + 1 < argv.length; i += 2) o[argv[i].replace(/^--/, "")] = argv[i + 1];
  for (const name of ["site", "replay"]) if (!o[name]) throw new Error("missing --" + name);
  o.replay = path.resolve(o.replay);
  return o;
}

function serve(site) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(site, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream"});
    response.end(fs.readFileSync(file));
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

  async move(lx, ly) {
    this.x = pixelColumn(lx);
    this.y = pixelRow(ly);
    const s = this.rect.scale;
    await this.page.mouse.move(this.rect.left + (this.x + 0.5) * s, this.rect.top + (this.y + 0.5) * s);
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

  // A key with its modifiers held, and the key text the editor must get.
  async key(modifiers, code, texts) {
    for (const m of modifiers) await this.page.keyboard.down(m);
    await this.page.keyboard.press(code);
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

async function run(o) {
  const server = await serve(o.site);
  const args = ["--disable-gpu"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true, args,
    defaultViewport: {width: 900, height: 700, deviceScaleFactor: 1},
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-profile-"))});
  try {
    const ed = new Page(await browser.newPage());
    await ed.open("http://127.0.0.1:" + server.address().port);
    assert.strictEqual(await ed.title(), "Press F1 for help, the arrow at the top right for the grid - Tesselyn",
      "the first screen's title");
    await ed.click(31.5, -3.5);  // the grid out
    await ed.click(38.5, 19);    // colour 4
    await ed.move(2.6, 3.6);
    await ed.button(true);
    for (const [x, y] of [[3, 3], [4, 4], [5, 4], [6, 6]]) await ed.move(x + 0.6, y + 0.6);
    await ed.button(false);
    const painted = await sameAsReplay(o, ed, "the stroke");
    assert.match(await ed.title(), / \* - Tesselyn$/, "the title after the stroke");

    await ed.key(["Control"], "KeyZ", [26]);
    const undone = await sameAsReplay(o, ed, "Ctrl+Z");
    assert.ok(!undone.equals(painted), "Ctrl+Z left the stroke");
    assert.strictEqual(await ed.title(), "Tesselyn", "the title after the undo");
    await ed.key(["Control"], "KeyY", [25]);
    assert.ok((await sameAsReplay(o, ed, "Ctrl+Y")).equals(painted), "Ctrl+Y did not bring the stroke back");
    await ed.key(["Control"], "KeyZ", [26]);
    await ed.key(["Control", "Shift"], "KeyZ", [0, 254]);
    assert.ok((await sameAsReplay(o, ed, "Ctrl+Shift+Z")).equals(painted), "Ctrl+Shift+Z did not redo");

    await ed.page.evaluate(() => { window.stillThisPage = true; });
    await ed.key([], "F5", [0, 63]);
    const rotated = await sameAsReplay(o, ed, "F5");
    assert.ok(!rotated.equals(painted), "F5 did not rotate");
    assert.ok(await ed.page.evaluate(() => window.stillThisPage === true), "F5 reloaded the page");
    await ed.key(["Control"], "KeyZ", [26]);
    assert.ok((await sameAsReplay(o, ed, "F5 undone")).equals(painted), "the rotation was not undone");
    assert.deepStrictEqual(ed.errors, [], "errors on the page");
  } finally {
    await browser.close();
    server.close();
  }
}

run(options()).then(() => console.log("ok"), (e) => {
  console.error("FAIL:", e.message);
  process.exit(1);
});
