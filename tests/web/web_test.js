#!/usr/bin/env node
// The browser version in a real headless Chromium, served from 127.0.0.1.
// Sessions are driven with real input events and compared with the headless
// platform's replay of the same steps (tools/replay_session): the canvas
// colour for colour, and saved files byte for byte. Every step waits until
// the editor rests (it awaits its next input event) before the next one.
//
//   web_test.js --site DIR --replay PATH --python PATH --case NAME
"use strict";
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const {sendSiteFile} = require("./replayed_page.js");

const STEP_TIMEOUT = 10000;

function options() {
  const o = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i + 1 < argv.length; i += 2) o[argv[i].replace(/^--/, "")] = argv[i + 1];
  if (o.python === "") delete o.python;
  if (o.browser) browserName = o.browser;
  for (const name of ["site", "replay", "case"]) if (!o[name]) throw new Error("missing --" + name);
  o.replay = path.resolve(o.replay);
  if (!fs.existsSync(path.join(o.site, "tesselyn.wasm")))
    throw new Error("no " + o.site + "/tesselyn.wasm: run scripts/build-web.sh first");
  return o;
}

// --- a static server and the browser ----------------------------------------


// While true the server drops every connection, as a network that is gone.
let networkGone = false;
const setNetworkGone = (gone) => { networkGone = gone; };
// "hanging": no answer at all; "flaky": the program's wasm never comes and
// its script comes as a new version; "new": the new version, whole.
let network = "up";
const hung = [];
const setNetwork = (mode) => {
  network = mode;
  for (const socket of hung.splice(0)) socket.destroy();  // a network back for good
};
const NEW_SCRIPT = "window.newVersion = true;\n";

function serve(site) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (networkGone || (network === "flaky" && name.endsWith(".wasm"))) {
      request.socket.destroy();
      return;
    }
    if (network === "hanging") {
      hung.push(request.socket);
      return;
    }
    if (network !== "up" && name.endsWith("/tesselyn.js")) {
      response.writeHead(200, {"Content-Type": "text/javascript"});
      response.end(NEW_SCRIPT + fs.readFileSync(path.join(site, "tesselyn.js")));
      return;
    }
    if (name === "/static.html") {
      response.writeHead(200, {"Content-Type": "text/html"});
      response.end("<!DOCTYPE html><canvas width=640 height=480></canvas>");
      return;
    }
    // The page as a server without its program serves it.
    const broken = name.startsWith("/nowasm/");
    const local = broken ? name.slice("/nowasm".length) : name;
    if (broken && local.endsWith(".wasm")) {
      response.writeHead(404);
      response.end();
      return;
    }
    sendSiteFile(site, local, response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function chromium() {
  for (const dir of (process.env.PATH || "").split(":")) {
    const candidate = path.join(dir, "chromium");
    if (fs.existsSync(candidate)) return candidate;
  }
  return "/usr/bin/chromium";
}

// A new browser on a new profile, or on the profile folder given.
// The browser the cases run in: "chromium" or "firefox" (--browser).
let browserName = "chromium";

async function launch(width, height, viewport = {}, profile = null) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-profile-"));
  if (browserName === "firefox") {
    // Driven through WebDriver BiDi; the viewport is set on each new page.
    const browser = await puppeteer.launch({browser: "firefox", executablePath: firefox(), headless: true, userDataDir});
    const newPage = browser.newPage.bind(browser);
    browser.newPage = async () => {
      const page = await newPage();
      await page.setViewport(Object.assign({width, height, deviceScaleFactor: 1}, viewport));
      return page;
    };
    return browser;
  }
  const args = ["--disable-gpu", "--autoplay-policy=user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({executablePath: chromium(), headless: true, args,
    defaultViewport: Object.assign({width, height, deviceScaleFactor: 1}, viewport),
    userDataDir});
}

function firefox() {
  for (const dir of (process.env.PATH || "").split(":"))
    for (const name of ["firefox-esr", "firefox"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  return "/usr/bin/firefox-esr";
}

// --- the editor in a page -----------------------------------------------------

// Logical editor coordinates to screen pixels, as the window tests use them.
const pixelColumn = (x) => Math.round((x + 12.8) * 11.09375);
const pixelRow = (y) => Math.round((y + 4.24) * 11.833004);
const PARK = [34.5, 20.0];

// Key names as puppeteer sends them, and the key texts the editor must get.
function keyText(name) {
  const named = {"Enter": [13], "Escape": [27], "Backspace": [8], "Delete": [0, 83], "F1": [7], "Control+s": [19],
    "Control+l": [12], "ArrowUp": [0, 72], "ArrowRight": [0, 77], "F2": [0, 60]};
  if (named[name]) return named[name];
  assert.strictEqual(name.length, 1, "no key text for " + name);
  return [name.charCodeAt(0)];
}

class Session {
  constructor(page, base) {
    this.page = page;
    this.base = base;
    this.steps = [];  // the replay's lines
    this.x = 0;
    this.y = 0;
    this.buttons = 0;
    this.errors = [];
    page.on("pageerror", (e) => { this.errors.push(e.message); verbose("page error", e.message); });
    page.on("console", (m) => { if (m.type() === "error") { this.errors.push(m.text()); verbose("page error", m.text()); } });
  }

  async open(query = "") {
    await this.page.goto(this.base + "/" + query);
    await this.rest();
    await this.measure();
  }

  // Where the canvas is now.
  async measure() {
    this.rect = await this.page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
  }

  get scale() { return this.rect.width / 640; }

  // Until the editor awaits its next event and the page has drawn.
  async rest() {
    verbose("step", this.steps[this.steps.length - 1]);
    await this.page.waitForFunction(() => window.Module && Module.tess && Module.tess.wake !== null,
      {timeout: STEP_TIMEOUT, polling: 10});
  }

  // Moves to whole page pixels (Firefox's mouse events have no fractions)
  // and notes the screen pixel the page makes of them.
  async pointAt(px, py) {
    const x = Math.round(this.rect.left + (px + 0.5) * this.scale);
    const y = Math.round(this.rect.top + (py + 0.5) * this.scale);
    px = Math.min(639, Math.max(0, Math.floor((x - this.rect.left) * 640 / this.rect.width)));
    py = Math.min(479, Math.max(0, Math.floor((y - this.rect.top) * 480 / this.rect.height)));
    this.x = px;
    this.y = py;
    await this.page.mouse.move(x, y);
    this.steps.push(`mouse ${px} ${py} ${this.buttons}`);
    await this.rest();
  }

  async move(lx, ly) { await this.pointAt(pixelColumn(lx), pixelRow(ly)); }
  async park() { await this.move(...PARK); }

  async button(bit, down) {
    const button = bit === 1 ? "left" : "right";
    if (down) await this.page.mouse.down({button}); else await this.page.mouse.up({button});
    this.buttons = down ? this.buttons | bit : this.buttons & ~bit;
    this.steps.push(`mouse ${this.x} ${this.y} ${this.buttons}`);
    await this.rest();
  }

  async click(lx, ly, bit = 1) {
    await this.move(lx, ly);
    await this.button(bit, true);
    await this.button(bit, false);
  }

  async drag(cells) {
    await this.move(cells[0][0] + 0.6, cells[0][1] + 0.6);
    await this.button(1, true);
    for (const [x, y] of cells) await this.move(x + 0.6, y + 0.6);
    await this.button(1, false);
  }

  async key(name) {
    const [modifier, key] = name.includes("+") ? name.split("+") : [null, name];
    if (modifier) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    if (modifier) await this.page.keyboard.up(modifier);
    this.steps.push("key " + keyText(name).join(" "));
    await this.rest();
  }

  // A key by its DOM values, as a keyboard gives them that puppeteer has no
  // name for (the keypad without NumLock); codes are the editor's key text.
  async rawKey(key, code, codes) {
    const cdp = await this.page.createCDPSession();
    for (const type of ["rawKeyDown", "keyUp"]) await cdp.send("Input.dispatchKeyEvent", {type, key, code});
    await cdp.detach();
    this.steps.push("key " + codes.join(" "));
    await this.rest();
  }

  async type(text) { for (const c of text) await this.key(c); }

  // The canvas's pixels as RGB bytes.
  async canvasRgb() {
    const base64 = await this.page.evaluate(() => {
      const c = document.getElementById("screen");
      const rgba = c.getContext("2d").getImageData(0, 0, 640, 480).data;
      let text = "";
      for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return btoa(text);
    });
    return Buffer.from(base64, "base64");
  }

  // What the browser shows of the canvas, as RGB bytes at 640 x 480 (one
  // sample per screen pixel), read from a screenshot through Pillow.
  async shownRgb(python) {
    const shot = await this.page.screenshot({type: "png", clip: {x: this.rect.left, y: this.rect.top,
      width: this.rect.width, height: this.rect.height}});
    const step = this.scale;
    const result = childProcess.spawnSync(python, ["-c",
      "import sys; from PIL import Image; im = Image.open(sys.stdin.buffer).convert('RGB'); s = int(sys.argv[1]);" +
      "sys.stdout.buffer.write(im.resize((640, 480), Image.NEAREST, box=(0, 0, 640 * s, 480 * s)).tobytes())",
      String(step)], {input: shot, maxBuffer: 4 << 20});
    assert.strictEqual(result.status, 0, "Pillow cannot read the screenshot: " + result.stderr);
    return result.stdout;
  }

  // How the page shows the canvas: a whole number of pixels per screen
  // pixel, without smoothing. Returns a description of the first fault.
  async shownAtWholeSteps() {
    const look = await this.page.evaluate(() => {
      const c = document.getElementById("screen");
      return {rendering: getComputedStyle(c).imageRendering, width: c.getBoundingClientRect().width,
        height: c.getBoundingClientRect().height, ratio: devicePixelRatio};
    });
    const scale = look.width * look.ratio / 640;
    if (look.rendering !== "pixelated") return "image-rendering is " + look.rendering;
    if (!Number.isInteger(scale) || look.height * look.ratio !== 480 * scale) return `shown at ${look.width} x ${look.height}`;
    return null;
  }

  async folderList() {
    return this.page.evaluate(() => Array.from(document.querySelectorAll("#files li button"), (b) => b.textContent));
  }

  // A file's bytes as IndexedDB holds them.
  async storedFile(name) {
    const bytes = await this.page.evaluate((file) => new Promise((resolve, reject) => {
      // IDBFS keeps a mount's files in a database named after the mount.
      const open = indexedDB.open("/tesselyn");
      open.onerror = () => reject(new Error("cannot open IndexedDB"));
      open.onsuccess = () => {
        try {
          const get = open.result.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get(file);
          get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
          get.onerror = () => reject(new Error("cannot read " + file));
        } catch (e) {
          reject(e);
        }
      };
    }), "/tesselyn/" + name);
    return bytes && Buffer.from(bytes);
  }

  // Puts files into the page's folder as a drop does.
  async drop(files) {
    await this.page.evaluate(async (list) => {
      const transfer = new DataTransfer();
      for (const [name, bytes] of list) transfer.items.add(new File([new Uint8Array(bytes)], name));
      document.dispatchEvent(new DragEvent("drop", {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, files.map(([name, bytes]) => [name, Array.from(bytes)]));
  }

  // The keys a click on a name in the folder list (or a disk button) typed,
  // as replay steps.
  typedByList(codes) {
    assert.ok(codes, "the page typed nothing");
    assert.ok(codes[0] === 12 || codes[0] === 19, "the page's keys start with Ctrl+L or Ctrl+S");
    for (const c of codes) this.steps.push("key " + c);
  }

  checkNoErrors() {
    assert.deepStrictEqual(this.errors, [], "errors on the page");
  }
}

// --- the headless side --------------------------------------------------------

function replay(o, lines, files = {}) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-replay-"));
  for (const [name, bytes] of Object.entries(files)) {
    fs.writeFileSync(path.join(work, name), bytes);
  }
  const screen = path.join(work, "screen.rgb");
  const script = lines.concat([`screen ${screen}`]).join("\n") + "\n";
  const result = childProcess.spawnSync(o.replay, [], {cwd: work, input: script, timeout: 30000});
  assert.strictEqual(result.status, 0, "replay_session failed: " + (result.error || result.stderr));
  const ended = result.stdout.toString().includes("ended");
  return {work, screen: ended ? null : fs.readFileSync(screen), ended};
}

function sameScreen(canvas, headless, what) {
  assert.strictEqual(canvas.length, headless.length, what + ": the canvas's size");
  let wrong = 0, first = -1;
  for (let i = 0; i < canvas.length; i += 3)
    if (canvas[i] !== headless[i] || canvas[i + 1] !== headless[i + 1] || canvas[i + 2] !== headless[i + 2]) {
      if (first < 0) first = i / 3;
      wrong++;
    }
  if (wrong)
    assert.fail(`${what}: ${wrong} pixels differ from the headless screen, first at ${first % 640},` +
      `${Math.floor(first / 640)}: canvas ${Array.from(canvas.slice(first * 3, first * 3 + 3))}, ` +
      `headless ${Array.from(headless.slice(first * 3, first * 3 + 3))}`);
}

function verbose(...what) {
  if (process.env.TESSELYN_WEB_VERBOSE) console.log(...what);
}

async function compareWithReplay(o, ed, what, files) {
  await ed.park();
  verbose("reading the canvas");
  const canvas = await ed.canvasRgb();
  verbose("replaying");
  const run = replay(o, ed.steps, files);
  verbose("comparing");
  // A failed comparison can leave both screens behind for a look.
  const keep = process.env.TESSELYN_WEB_SHOTS;
  if (keep) {
    fs.mkdirSync(keep, {recursive: true});
    const stem = path.join(keep, what.replace(/[^a-z0-9]+/gi, "-"));
    fs.writeFileSync(stem + ".canvas.rgb", canvas);
    fs.writeFileSync(stem + ".headless.rgb", run.screen);
  }
  sameScreen(canvas, run.screen, what);
  return run;
}

// --- the cases ----------------------------------------------------------------

// Pop the matrix out, paint with two colours, set the hot spot, pick a
// colour, edit a level with the keys, save with Ctrl+S and a typed name,
// quit with Y; at a window of scale 1 and one of scale 2.
async function paintSession(o, base, width, height, wantScale) {
  const browser = await launch(width, height);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    assert.strictEqual(ed.scale, wantScale, "the canvas's scale");
    await ed.park();
    await ed.click(31.5, -3.5);
    await ed.park();
    await ed.click(38.5, 19);
    await ed.park();
    await ed.drag([[2, 3], [3, 3], [4, 3], [5, 3], [6, 3], [6, 4], [6, 5]]);
    await ed.click(41, 11.5);
    await ed.park();
    await ed.drag([[10, 10]]);
    // Two quick picks of one cell put the hot spot there; the next pick
    // takes colour 4 back up.
    await ed.click(10.6, 10.6, 2);
    await ed.click(10.6, 10.6, 2);
    await ed.click(4.6, 3.6, 2);
    await ed.park();
    for (const k of ["r", "Delete", "9", "0", "Enter", "Control+s"]) await ed.key(k);
    await ed.type("test1.ico");
    await ed.key("Enter");
    const run = await compareWithReplay(o, ed, "after the save");
    assert.strictEqual(await ed.shownAtWholeSteps(), null, "the canvas on the page");
    if (o.python) {
      // The page itself puts each change on the screen, at its next frame.
      await ed.move(20.5, 20.5);
      sameScreen(await ed.shownRgb(o.python), replay(o, ed.steps).screen, "shown on the page");
    }
    // Moved by the page (a line above it) or by a new window size, the
    // canvas still takes each click on the cell under the pointer.
    const before = ed.rect;
    await ed.page.evaluate(() => {
      const line = document.createElement("p");
      line.textContent = "A line above the editor";
      document.getElementById("stage").before(line);
    });
    await ed.measure();
    assert.notDeepStrictEqual(ed.rect, before, "the line did not move the canvas");
    await ed.click(12.5, 12.5);
    await ed.page.setViewport({width: width + 333, height: height + 222});
    // The page fits the canvas to the window when the resize event comes,
    // which is at the next frame.
    await ed.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await ed.measure();
    await ed.click(13.5, 12.5);
    await compareWithReplay(o, ed, "after the canvas moved");

    verbose("reading IndexedDB");
    const stored = await ed.storedFile("test1.ico");
    verbose("read IndexedDB");
    const saved = fs.readFileSync(path.join(run.work, "test1.ico"));
    assert.ok(stored, "IndexedDB holds no test1.ico");
    assert.ok(stored.equals(saved), "the stored icon differs from the headless platform's");
    assert.deepStrictEqual(await ed.folderList(), ["test1.ico"], "the folder list");
    if (o.python) {
      const check = childProcess.spawnSync(o.python, ["-c",
        "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); assert im.size == (32, 32), im.size",
        path.join(run.work, "test1.ico")]);
      assert.strictEqual(check.status, 0, "Pillow cannot read the icon: " + check.stderr);
    }

    verbose("quitting");
    await ed.key("Escape");
    await ed.key("Escape");
    await ed.page.keyboard.press("y");
    await ed.page.waitForSelector("#ended:not([hidden])", {timeout: STEP_TIMEOUT});
    assert.ok(replay(o, ed.steps.concat(["key 121"])).ended, "the headless editor did not end on Y");
    // The button starts it again.
    await Promise.all([ed.page.waitForNavigation(), ed.page.click("#restart")]);
    await ed.rest();
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

async function caseSession(o, base) {
  await paintSession(o, base, 1000, 700, 1);
  await paintSession(o, base, 1700, 1100, 2);
}

// Dropped files appear in the list and persist across a reload; a click on
// a name types it into the Load entry; a file that cannot be read gives its
// usual alert.
async function caseFiles(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    const icon = fs.readFileSync(path.join(__dirname, "..", "..", "data", "tesselyn.ico"));
    const broken = Buffer.from("not an icon at all");
    await ed.open();
    await ed.drop([["ship.ico", icon]]);
    // The button's file chooser puts files in the folder as a drop does.
    const chosen = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-chosen-")), "broken.ico");
    fs.writeFileSync(chosen, broken);
    await (await ed.page.$("#choose")).uploadFile(chosen);
    await ed.page.waitForFunction(() => document.querySelectorAll("#files li").length === 2, {timeout: STEP_TIMEOUT});
    await ed.page.reload();
    await ed.open();
    await ed.page.waitForFunction(() => document.querySelectorAll("#files li").length === 2, {timeout: STEP_TIMEOUT});
    assert.deepStrictEqual(await ed.folderList(), ["broken.ico", "ship.ico"], "the folder after a reload");
    assert.ok((await ed.storedFile("ship.ico")).equals(icon), "the dropped file as stored");
    const downloaded = await ed.page.evaluate(async () => {
      const link = Array.from(document.querySelectorAll("#files li")).find((li) => li.firstChild.textContent === "ship.ico")
        .querySelector("a");
      link.addEventListener("click", (e) => e.preventDefault());  // no download dialog in the test
      link.click();
      return Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
    });
    assert.ok(Buffer.from(downloaded).equals(icon), "the download link's bytes");

    // A drop never replaces a different file of the same name; the same
    // file again changes nothing.
    const note = () => ed.page.evaluate(() => (document.getElementById("note").hidden ? "" : document.getElementById("note").textContent));
    await ed.drop([["ship.ico", icon]]);
    await ed.drop([["ship.ico", broken], ["ship.ico", Buffer.from("a third one")]]);
    await ed.page.waitForFunction(() => document.querySelectorAll("#files li").length === 4, {timeout: STEP_TIMEOUT});
    assert.deepStrictEqual(await ed.folderList(), ["broken.ico", "ship-2.ico", "ship-3.ico", "ship.ico"], "the folder after drops of a name it has");
    assert.ok((await ed.storedFile("ship.ico")).equals(icon), "ship.ico after a drop of another ship.ico");
    assert.ok((await ed.storedFile("ship-2.ico")).equals(broken), "the second ship.ico");
    assert.strictEqual(await note(), 'Added "ship.ico" as "ship-2.ico" (the folder has another "ship.ico"), ' +
      '"ship.ico" as "ship-3.ico" (the folder has another "ship.ico").');

    const files = {"ship.ico": icon, "broken.ico": broken};
    for (const name of ["ship.ico", "broken.ico"]) {
      await ed.page.evaluate((n) => {
        for (const b of document.querySelectorAll("#files li button")) if (b.textContent === n) b.click();
      }, name);
      await ed.rest();
      ed.typedByList(await ed.page.evaluate(() => Module.tess.lastTyped));
      await ed.key("Enter");
      await compareWithReplay(o, ed, "after loading " + name, files);
      const title = name === "ship.ico" ? "ship.ico - Tesselyn" : "Sketch Pad - Tesselyn";
      assert.strictEqual(await ed.page.title(), title, "the page's title after loading " + name);
      await ed.key("Escape");
    }

    // The address names the file to open.
    ed.steps = ["tail ship.ico"];
    await ed.open("?open=ship.ico");
    await compareWithReplay(o, ed, "opened by the address", files);
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// Ctrl+L and Ctrl+S reach the editor and not the browser; F1 shows the help
// page and a key brings the editor back; the keypad without NumLock and Alt
// chords give extended keys; a click during a question is not replayed.
async function caseKeys(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await ed.page.evaluate(() => {
      window.reachedPage = [];
      window.addEventListener("keydown", (e) => { if (!e.defaultPrevented) window.reachedPage.push(e.key); });
    });
    await ed.park();
    await ed.key("Control+l");
    await compareWithReplay(o, ed, "the Load entry");
    await ed.key("Escape");
    await ed.key("Control+s");
    await compareWithReplay(o, ed, "the Save entry");
    await ed.key("Escape");
    assert.deepStrictEqual(await ed.page.evaluate(() => window.reachedPage.filter((k) => k !== "Control")), [],
      "keys the browser acted on as well");

    await ed.key("F1");
    await compareWithReplay(o, ed, "the help page");
    await ed.key(" ");
    await compareWithReplay(o, ed, "the editor after the help page");

    // Colour 15's blue: keypad Del clears it, keypad 9 (PgUp) and Alt+7 beep
    // and change nothing.
    await ed.key("b");
    await ed.rawKey("Delete", "NumpadDecimal", [0, 83]);
    await ed.rawKey("PageUp", "Numpad9", [0, 73]);
    await ed.rawKey("Clear", "Numpad5", [0, 76]);
    await ed.page.keyboard.down("Alt");
    await ed.page.keyboard.press("7");
    await ed.page.keyboard.up("Alt");
    ed.steps.push("key 0 126");
    await ed.rest();
    await ed.key("Enter");
    await compareWithReplay(o, ed, "the blue level cleared by keypad Del");

    // A click on a grid cell while the quit question waits, then N: no cell
    // is painted.
    await ed.click(31.5, -3.5);
    await ed.park();
    await ed.key("Escape");
    await ed.move(5.6, 5.6);
    await ed.page.mouse.down();
    await ed.page.mouse.up();
    await ed.rest();
    await ed.key("n");
    await compareWithReplay(o, ed, "after a click during the quit question");

    // A finger is the left button: a tap paints a cell.
    await ed.move(8.6, 8.6);
    const cdp = await ed.page.createCDPSession();
    const finger = {x: ed.rect.left + (ed.x + 0.5) * ed.scale, y: ed.rect.top + (ed.y + 0.5) * ed.scale};
    await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [finger]});
    ed.steps.push(`mouse ${ed.x} ${ed.y} 1`);
    await ed.rest();
    await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    ed.steps.push(`mouse ${ed.x} ${ed.y} 0`);
    await ed.rest();
    await cdp.detach();
    await compareWithReplay(o, ed, "after a tap on a cell");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

async function taskSeconds(page, idle) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const at = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const t0 = await at();
  await new Promise((r) => setTimeout(r, idle));
  const t1 = await at();
  await cdp.detach();
  return t1 - t0;
}

// Counts every callback the page's own code gets from a timer or a frame,
// and every turn of the editor's loop (each turn waits on a fresh promise).
function countWakeUps() {
  const counts = window.wakeUps = {timers: 0, frames: 0, turns: 0};
  const wrap = (name, key) => {
    const real = window[name];
    window[name] = function (fn, ...rest) {
      if (typeof fn !== "function") return real.call(this, fn, ...rest);
      return real.call(this, function (...args) { counts[key]++; return fn.apply(this, args); }, ...rest);
    };
  };
  wrap("setTimeout", "timers");
  wrap("setInterval", "timers");
  wrap("requestAnimationFrame", "frames");
}

// Without input the page does nothing at all: no timer, no frame, no loop
// turn. (A count, not a time: task time on a loaded machine varies too much.)
async function caseIdle(o, base) {
  const browser = await launch(1000, 700);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(countWakeUps);
    const ed = new Session(page, base);
    await ed.open();
    await ed.park();
    await page.evaluate(() => {
      let wake = Module.tess.wake;
      Object.defineProperty(Module.tess, "wake", {
        configurable: true,
        get: () => wake,
        set: (v) => { if (v) window.wakeUps.turns++; wake = v; },
      });
    });
    // Whatever the start and the park left pending has run by now.
    await new Promise((r) => setTimeout(r, 1000));
    await page.evaluate(() => { Object.assign(window.wakeUps, {timers: 0, frames: 0, turns: 0}); });
    const tasks = await taskSeconds(page, 3000);
    const counts = await page.evaluate(() => window.wakeUps);
    console.log(`idle 3 s: ${JSON.stringify(counts)}, ${(tasks * 1000).toFixed(2)} ms in tasks (for information)`);
    assert.deepStrictEqual(counts, {timers: 0, frames: 0, turns: 0}, "the idle page woke up");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

const CASES = {session: caseSession, files: caseFiles, keys: caseKeys, idle: caseIdle};

async function main(cases) {
  const o = options();
  const run = cases[o.case];
  if (!run) throw new Error("no case " + o.case + "; cases: " + Object.keys(cases).join(", "));
  const server = await serve(path.resolve(o.site));
  try {
    await run(o, "http://127.0.0.1:" + server.address().port);
  } finally {
    server.close();
  }
}

// Run as a program it runs its own cases; other files of cases use its parts.
function runCases(cases) {
  main(cases).then(() => process.exit(0), (e) => {
    console.error(e.stack || String(e));
    process.exit(1);
  });
}
if (require.main === module) runCases(CASES);
module.exports = {Session, launch, setNetworkGone, setNetwork, replay, compareWithReplay, verbose, runCases, pixelColumn, pixelRow, STEP_TIMEOUT};
