#!/usr/bin/env node
// The page as people rely on it: a browser that blocks cookies (no
// BroadcastChannel, no IndexedDB), a file the system hands the installed
// app before the editor has started, a save back to disk while the browser
// asks the user for longer than the store's time limit, the site's data
// cleared while the page is open, and the canvas's focus ring.
//
//   rely_test.js --site DIR --replay PATH --case NAME
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const {Session, launch, setNetwork, replay, compareWithReplay, runCases, STEP_TIMEOUT} = require("./web_test.js");

const ICON = fs.readFileSync(path.join(__dirname, "..", "..", "data", "tesselyn.ico"));

async function waitTitle(ed, title) {
  await ed.page.waitForFunction((t) => document.title === t, {timeout: STEP_TIMEOUT}, title).catch(async () => {
    throw new Error(`the title is "${await ed.page.title()}", not "${title}"`);
  });
}

async function paintAndSave(ed, name) {
  await ed.key("F2");
  await ed.key(" ");
  await ed.key("Control+s");
  await ed.type(name);
  await ed.key("Enter");
}

// Firefox with cookies blocked: both refuse with SecurityError. The page
// starts, says files go with the page, and saves, lists and adds files.
async function caseCookies(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.page.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException("The operation is insecure.", "SecurityError"); };
      window.BroadcastChannel = function () { refuse(); };
      IDBFactory.prototype.open = refuse;
    });
    await ed.open();
    await ed.page.waitForFunction(() => document.getElementById("storage").textContent !== "", {timeout: STEP_TIMEOUT});
    const said = await ed.page.$eval("#storage", (s) => s.textContent);
    assert.ok(said.includes("only until this page is closed"), "the page said: " + said);
    await paintAndSave(ed, "k.ico");
    await compareWithReplay(o, ed, "a save kept in memory");
    await ed.page.waitForFunction(() => document.querySelectorAll("#files li").length === 1, {timeout: STEP_TIMEOUT});
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// The system hands the app launch.ico at once, before the page's script has
// even made its Module: it opens as soon as the editor is ready.
async function caseLaunch(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.page.evaluateOnNewDocument((bytes) => {
      const file = new File([new Uint8Array(bytes)], "launch.ico");
      const handle = {kind: "file", name: "launch.ico", getFile: async () => file};
      // (Chromium has its own launchQueue, which only an installed app's
      // window fills.)
      Object.defineProperty(window, "launchQueue", {value: {setConsumer: (consumer) => consumer({files: [handle]})}});
    }, Array.from(ICON));
    await ed.open();
    await waitTitle(ed, "launch.ico - Tesselyn");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// Puts a file on the page's own disk (the origin's private file system) and
// has "Open file..." hand it over: as it is, or as a handle whose writes wait
// 9 s, as when the browser asks "Save changes to ...?" and the user is slow.
async function chooseFromDisk(ed, name, bytes, slow = false) {
  await ed.page.evaluate(async (file, contents, slowly) => {
    const root = await navigator.storage.getDirectory();
    const real = await root.getFileHandle(file, {create: true});
    const w = await real.createWritable();
    await w.write(new Uint8Array(contents));
    await w.close();
    const handle = !slowly ? real : {kind: "file", name: file, getFile: () => real.getFile(),
      createWritable: () => new Promise((r) => setTimeout(r, 9000)).then(() => real.createWritable())};
    window.showOpenFilePicker = async () => [handle];
  }, name, Array.from(bytes), slow);
}

// "Save changes to disk.ico?" answered after 9 s: the save still lands.
async function caseSlowDisk(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await chooseFromDisk(ed, "disk.ico", ICON, true);
    await ed.page.click("#open-disk");
    await waitTitle(ed, "disk.ico - Tesselyn");
    await ed.key("Enter");
    await ed.key(" ");
    await ed.key("Control+s");
    await ed.key("Enter");
    await ed.page.keyboard.press("y");
    await ed.page.waitForFunction(() => document.getElementById("said").textContent.includes("Save"),
      {timeout: 20000});
    const said = await ed.page.$eval("#said", (p) => p.textContent);
    assert.ok(said.includes("Save complete"), "after the slow answer: " + said);
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// The site's data cleared under the open page: the next save opens the
// store again and is kept.
async function caseCleared(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await paintAndSave(ed, "one.ico");
    await ed.key("Enter");
    assert.ok(await ed.storedFile("one.ico"), "one.ico was not stored");
    const cdp = await ed.page.createCDPSession();
    await cdp.send("Storage.clearDataForOrigin", {origin: new URL(base).origin, storageTypes: "indexeddb"});
    await cdp.detach();
    await ed.key(" ");
    await ed.key("Control+s");
    for (let i = 0; i < "one.ico".length; i++) await ed.key("Backspace");
    await ed.type("two.ico");
    await ed.key("Enter");
    assert.ok((await ed.page.$eval("#said", (p) => p.textContent)).includes("Save complete"), "the save after clearing");
    assert.ok(await ed.storedFile("two.ico"), "two.ico was not stored");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// Tab back to the canvas shows where the keys go.
async function caseFocusRing(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await ed.page.keyboard.press("Tab");
    await ed.page.keyboard.down("Shift");
    await ed.page.keyboard.press("Tab");
    await ed.page.keyboard.up("Shift");
    const ring = await ed.page.evaluate(() => {
      const c = document.getElementById("screen");
      return {focused: document.activeElement === c, style: getComputedStyle(c).outlineStyle,
        width: getComputedStyle(c).outlineWidth};
    });
    assert.deepStrictEqual(ring, {focused: true, style: "solid", width: "3px"}, "the canvas's focus ring");
  } finally {
    await browser.close();
  }
}

// Updates and starts on a bad network always start from one whole set of
// files: a new script without its wasm is not taken, a network that never
// answers costs a few seconds, and a whole new version is taken at once.
async function caseUpdate(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await ed.page.waitForFunction(async () => navigator.serviceWorker.controller &&
      (await caches.keys()).some((k) => k.startsWith("tesselyn-set-")), {timeout: STEP_TIMEOUT});
    for (const [mode, newVersion] of [["flaky", false], ["hanging", false], ["new", true], ["up", false]]) {
      setNetwork(mode);
      const started = Date.now();
      await ed.open();
      await ed.page.waitForFunction(() => Module.tess && Module.tess.drawn, {timeout: STEP_TIMEOUT});
      const seconds = (Date.now() - started) / 1000;
      assert.ok(seconds < 8, `${mode}: the page took ${seconds} s to start`);
      assert.strictEqual(await ed.page.evaluate(() => !!window.newVersion), newVersion, mode + ": the script's version");
      // The new version is kept whole: "up" serves the old one, which the
      // next start takes (the network came in time).
      if (mode === "new") setNetwork("up");
    }
    ed.checkNoErrors();
  } finally {
    setNetwork("up");
    await browser.close();
  }
}

// Two tabs on one file: the later save's question says the other tab
// changed it; once loaded again, the usual question.
async function caseTabs(o, base) {
  const browser = await launch(1000, 700);
  try {
    const [a, b] = [new Session(await browser.newPage(), base), new Session(await browser.newPage(), base)];
    for (const ed of [a, b]) await ed.open();
    const said = (ed) => ed.page.$eval("#said", (p) => p.textContent);
    await a.page.bringToFront();
    await paintAndSave(a, "t.ico");
    await a.key("Enter");
    await b.page.bringToFront();
    await b.key("]");
    await paintAndSave(b, "t.ico");
    assert.ok((await said(b)).includes("t.ico exists."), "b's question: " + await said(b));
    await b.key("y");
    await a.page.bringToFront();
    await a.key("Control+s");
    await a.key("Enter");
    assert.ok((await said(a)).includes("t.ico changed in another tab.  Overwrite it? Y or N."), "a's question: " + await said(a));
    await a.key("n");
    await a.key("Control+l");
    await a.key("Enter");
    await a.key("Enter");
    await a.key("Control+s");
    await a.key("Enter");
    assert.ok((await said(a)).includes("t.ico exists."), "a's question after the load: " + await said(a));
    await a.key("n");
    for (const ed of [a, b]) ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// A PNG opened from disk is saved back to it as a PNG, and the page says
// where it went.
async function casePngDisk(o, base) {
  const picture = fs.readFileSync(path.join(__dirname, "..", "..", "docs", "screen-first.png"));
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await chooseFromDisk(ed, "face.png", picture);
    await ed.page.click("#open-disk");
    await waitTitle(ed, "face.png - Tesselyn");
    await ed.key("Enter");
    await ed.key(" ");
    await ed.key("Control+s");
    const said = () => ed.page.$eval("#said", (p) => p.textContent);
    assert.strictEqual(await said(), "Save as: face.png", "the name Save offers");
    await ed.key("Enter");
    await ed.key("y");
    await ed.page.waitForFunction(() => document.getElementById("note").textContent === 'Saved "face.png" on your disk.',
      {timeout: STEP_TIMEOUT});
    const saved = Buffer.from(await ed.page.evaluate(async () => {
      const file = await (await (await navigator.storage.getDirectory()).getFileHandle("face.png")).getFile();
      return Array.from(new Uint8Array(await file.arrayBuffer()));
    }));
    assert.ok(saved.subarray(1, 4).toString() === "PNG" && saved.readUInt32BE(16) === 32 && saved.readUInt32BE(20) === 32,
      "face.png on disk is no 32 x 32 PNG");
    assert.strictEqual(await ed.storedFile("face"), null, "a copy named face in the browser's folder");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// The first screen the page shows before the editor's program has come,
// web/first-screen.png, is the editor's own first screen to the pixel. (Made
// from replay_session's "screen" of an empty session, saved with Pillow as
// a 16-colour PNG, then optipng -o7.)
async function caseFirstScreen(o, base) {
  const browser = await launch(1000, 700);
  try {
    setNetwork("flaky");  // the program's wasm never comes
    const page = await browser.newPage();
    const ed = new Session(page, base);
    await page.goto(base + "/");
    await page.waitForFunction(() => performance.getEntriesByName("tesselyn-first-frame").length, {timeout: STEP_TIMEOUT});
    const shown = await ed.canvasRgb();
    const first = replay(o, []).screen;
    assert.ok(shown.equals(first), "the page's first screen differs from the editor's");
  } finally {
    setNetwork("up");
    await browser.close();
  }
}

runCases({firstscreen: caseFirstScreen, pngdisk: casePngDisk, tabs: caseTabs, update: caseUpdate, cookies: caseCookies, launch: caseLaunch, slowdisk: caseSlowDisk, cleared: caseCleared, ring: caseFocusRing});
