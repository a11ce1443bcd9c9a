#!/usr/bin/env node
// The page as an app people keep files in: tabs sharing the folder, the
// folder list, the keyboard and the pointer around the canvas, a browser
// that keeps no files or refuses a save for want of room, a phone, and a
// page that cannot start. Driven as web_test.js drives the editor, and
// compared with the headless replay of the same steps.
//
//   app_test.js --site DIR --replay PATH --python PATH --case NAME
"use strict";
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const {Session, launch, setNetworkGone, replay, compareWithReplay, runCases, pixelColumn, pixelRow, STEP_TIMEOUT} =
  require("./web_test.js");

const ICON = fs.readFileSync(path.join(__dirname, "..", "..", "data", "tesselyn.ico"));

// Records the page's writes to IndexedDB: the keys put and how many
// read-write transactions were opened.
function recordStoreWrites() {
  window.storeWrites = {puts: [], transactions: 0};
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode) {
    if (mode === "readwrite") window.storeWrites.transactions++;
    return transaction.apply(this, arguments);
  };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    window.storeWrites.puts.push(String(key));
    return put.apply(this, arguments);
  };
}

const storeWrites = (ed) => ed.page.evaluate(() => window.storeWrites);

// Pops the matrix out (unless it is out) and paints these cells in one
// stroke.
async function paint(ed, cells, pop = true) {
  await ed.park();
  if (pop) await ed.click(31.5, -3.5);
  await ed.park();
  await ed.drag(cells);
  await ed.park();
}

// Ctrl+S, the entry erased, the name typed and Enter; answers the
// overwrite question when there is an answer.
async function save(ed, name, erase = 0, answer = null) {
  await ed.key("Control+s");
  for (let i = 0; i < erase; i++) await ed.key("Backspace");
  await ed.type(name);
  await ed.key("Enter");
  if (answer) await ed.key(answer);
}

async function listNames(ed) {
  return ed.page.evaluate(() => Array.from(document.querySelectorAll("#files li button"), (b) => b.textContent));
}

async function waitForList(ed, names) {
  await ed.page.waitForFunction((want) =>
    JSON.stringify(Array.from(document.querySelectorAll("#files li button"), (b) => b.textContent)) === want,
  {timeout: STEP_TIMEOUT}, JSON.stringify(names));
}

// Clicks a name in the folder list; returns the codes it typed (null when
// the page refused to type them).
async function clickListed(ed, name, running = true) {
  const typed = await ed.page.evaluate((n) => {
    Module.tess.lastTyped = null;
    for (const b of document.querySelectorAll("#files li button")) if (b.textContent === n) b.click();
    return Module.tess.lastTyped;
  }, name);
  if (running) await ed.rest();
  return typed;
}

// Two tabs of one browser save different files and then the same file:
// the store keeps every complete file, each tab lists and loads the other's,
// and a temporary file is never stored, listed or kept from an earlier page.
async function caseTabs(o, base) {
  const browser = await launch(1000, 700);
  try {
    const seed = await browser.newPage();
    await seed.goto(base + "/static.html");
    await seed.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open("/tesselyn", 21);
      open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
      open.onerror = () => reject(new Error("cannot open IndexedDB"));
      open.onsuccess = () => {
        const tx = open.result.transaction(["FILE_DATA"], "readwrite");
        tx.objectStore("FILE_DATA").put({timestamp: new Date(), mode: 0o100600, contents: new Uint8Array(3)},
          "/tesselyn/.tesselyn-42-AbCdEf");
        tx.oncomplete = () => { open.result.close(); resolve(); };
      };
    }));
    await seed.close();

    const [a, b] = [new Session(await browser.newPage(), base), new Session(await browser.newPage(), base)];
    for (const ed of [a, b]) {
      await ed.page.evaluateOnNewDocument(recordStoreWrites);
      await ed.open();
    }
    assert.strictEqual(await a.storedFile(".tesselyn-42-AbCdEf"), null, "an earlier page's temporary is still stored");

    // A tab in the background runs its timers seldom: the one in use comes
    // to the front.
    await a.page.bringToFront();
    await paint(a, [[1, 1], [2, 1], [3, 1]]);
    await save(a, "first.ico");
    await b.page.bringToFront();
    await paint(b, [[8, 8], [8, 9]]);
    await save(b, "second.ico");
    const first = fs.readFileSync(path.join(replay(o, a.steps).work, "first.ico"));
    const second = fs.readFileSync(path.join(replay(o, b.steps).work, "second.ico"));
    assert.ok((await a.storedFile("first.ico")).equals(first), "first.ico as stored");
    assert.ok((await a.storedFile("second.ico")).equals(second), "second.ico as stored");
    for (const ed of [a, b]) await waitForList(ed, ["first.ico", "second.ico"]);

    // The same name from both tabs: the second tab is asked, and its file
    // replaces the first one whole.
    await a.page.bringToFront();
    await save(a, "same.ico", "first.ico".length);
    const sameA = fs.readFileSync(path.join(replay(o, a.steps).work, "same.ico"));
    await b.page.bringToFront();
    await save(b, "same.ico", "second.ico".length);
    await compareWithReplay(o, b, "the overwrite question for the other tab's file", {"same.ico": sameA});
    await b.key("y");
    const run = await compareWithReplay(o, b, "after replacing the other tab's file", {"same.ico": sameA});
    assert.ok((await b.storedFile("same.ico")).equals(fs.readFileSync(path.join(run.work, "same.ico"))),
      "same.ico as stored after the second tab's save");

    // A tab loads the other's file from the list.
    await a.page.bringToFront();
    await waitForList(a, ["first.ico", "same.ico", "second.ico"]);
    a.typedByList(await clickListed(a, "second.ico"));
    await a.key("Enter");
    await compareWithReplay(o, a, "the other tab's file loaded from the list", {"second.ico": second});

    for (const [ed, names] of [[a, ["first.ico", "same.ico"]], [b, ["second.ico", "same.ico"]]]) {
      const writes = await storeWrites(ed);
      assert.deepStrictEqual(writes.puts, names.map((n) => "/tesselyn/" + n), "the files a tab put into the store");
    }
    a.checkNoErrors();
    b.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// Names the editor cannot type are given ones it can; a click on a name
// types what opens exactly that file, but only while the editor is idle in
// its main loop; after Quit the list and a drop do nothing.
async function caseList(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await ed.drop([["mine", ICON], ["icon (1).ico", ICON], ["чёрный.ico", ICON]]);
    await waitForList(ed, ["______.ico", "icon_(1).ico", "mine"]);
    const note = await ed.page.$eval("#note", (n) => (n.hidden ? "" : n.textContent));
    assert.ok(note.includes('"icon (1).ico" as "icon_(1).ico"') && note.includes('"чёрный.ico" as "______.ico"'),
      "the page's note on renamed files: " + note);
    const files = {"mine": ICON, "icon_(1).ico": ICON};
    for (const name of ["mine", "icon_(1).ico"]) {
      ed.typedByList(await clickListed(ed, name));
      await ed.key("Enter");
      await compareWithReplay(o, ed, "after loading " + name + " from the list", files);
      assert.strictEqual(await ed.page.title(), name + " - Tesselyn", "the title after loading " + name);
    }

    // Where the editor is busy the click types nothing: each situation is
    // entered with its keys and left with the last one.
    const busy = [
      ["the overwrite question", ["Control+s", "Enter"], "n"],
      ["the help page", ["F1"], " "],
      ["a channel being edited", ["r"], "Enter"],
      ["a Save entry", ["Control+s"], "Escape"],
    ];
    for (const [what, enter, leave] of busy) {
      for (const k of enter) await ed.key(k);
      assert.strictEqual(await clickListed(ed, "mine"), null, "the list typed into " + what);
      assert.ok(await ed.page.$eval("#note", (n) => !n.hidden && n.textContent.includes("busy")), "no note during " + what);
      await compareWithReplay(o, ed, "a list click during " + what, files);
      await ed.key(leave);
    }
    assert.ok((await ed.storedFile("icon_(1).ico")).equals(ICON), "the file the question was about");
    await compareWithReplay(o, ed, "after the busy clicks", files);

    // After Quit.
    await ed.key("Escape");
    await ed.page.keyboard.press("y");
    await ed.page.waitForSelector("#ended:not([hidden])", {timeout: STEP_TIMEOUT});
    assert.strictEqual(await clickListed(ed, "mine", false), null, "the list typed into the ended editor");
    await ed.drop([["late.ico", ICON]]);
    await new Promise((r) => setTimeout(r, 300));
    assert.deepStrictEqual(await listNames(ed), ["______.ico", "icon_(1).ico", "mine"], "the list after a drop on the ended editor");
    assert.strictEqual(await ed.storedFile("late.ico"), null, "a file dropped on the ended editor was stored");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// The pointer's buttons follow every event's mask: a second button pressed
// and released while the first is held leaves no button down. Tab moves
// out of the canvas to the folder and back; the browser's own keys reach
// the browser; after a click on a download link the pointer's return to
// the canvas gives the keys back to the editor.
async function caseFocus(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await ed.park();
    await ed.click(31.5, -3.5);
    await ed.move(4.6, 4.6);
    await ed.button(1, true);
    await ed.button(2, true);
    await ed.button(1, false);
    await ed.button(2, false);
    for (const x of [5, 6, 7, 8]) await ed.move(x + 0.6, 4.6);
    await compareWithReplay(o, ed, "moves after two buttons went down and up");

    const prevented = await ed.page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const keys = [["Tab", {}], ["F11", {}], ["r", {ctrlKey: true}], ["f", {ctrlKey: true}],
        ["p", {ctrlKey: true}], ["ArrowLeft", {altKey: true}]];
      return keys.filter(([key, mods]) =>
        !canvas.dispatchEvent(new KeyboardEvent("keydown", Object.assign({key, cancelable: true, bubbles: true}, mods))))
        .map(([key]) => key);
    });
    assert.deepStrictEqual(prevented, [], "browser keys the canvas kept");

    await ed.drop([["ship.ico", ICON]]);
    await waitForList(ed, ["ship.ico"]);
    await ed.page.focus("#screen");
    const focused = () => ed.page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
    const reached = [];
    for (let i = 0; i < 10 && !reached.includes("add"); i++) {
      await ed.page.keyboard.press("Tab");
      reached.push(await focused());
    }
    const disk = await ed.page.$eval("#disk", (d) => !d.hidden);  // where the browser opens files on disk
    // Firefox lets Tab reach the sidebar itself where it scrolls.
    const steps = reached.length;
    if (reached[0] === "folder") reached.shift();
    assert.deepStrictEqual(reached, ["show-pad"].concat(disk ? ["open-disk", "save-disk"] : [], ["ship.ico", "download", "add"]),
      "the page's controls in Tab order");
    for (let i = 0; i < steps; i++) await ed.page.keyboard.down("Shift"), await ed.page.keyboard.press("Tab"),
      await ed.page.keyboard.up("Shift");
    assert.strictEqual(await focused(), "screen", "Shift+Tab back to the canvas");

    await ed.page.evaluate(() => document.querySelector("#files a").addEventListener("click", (e) => e.preventDefault()));
    await ed.page.click("#files a");
    assert.strictEqual(await focused(), "download", "the link's focus after its click");
    await ed.park();
    await ed.key("Control+s");
    await compareWithReplay(o, ed, "Ctrl+S after a download and the pointer's return");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// Where IndexedDB is refused the page says so, and files are kept for the
// session in memory: saved, listed, downloaded and loaded again.
async function caseNoStore(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
      };
    });
    await ed.open();
    await ed.page.waitForFunction(() => document.getElementById("storage").textContent !== "", {timeout: STEP_TIMEOUT});
    const said = await ed.page.$eval("#storage", (s) => s.textContent);
    assert.ok(said.includes("denied permission") && said.includes("only until this page is closed"), "the page said: " + said);
    await paint(ed, [[3, 3], [4, 4]]);
    await save(ed, "kept.ico");
    const run = await compareWithReplay(o, ed, "a save kept in memory");
    await waitForList(ed, ["kept.ico"]);
    const downloaded = await ed.page.evaluate(async () => {
      const link = document.querySelector("#files a");
      link.addEventListener("click", (e) => e.preventDefault());
      link.click();
      return Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
    });
    const saved = fs.readFileSync(path.join(run.work, "kept.ico"));
    assert.ok(Buffer.from(downloaded).equals(saved), "the download of the file kept in memory");
    await paint(ed, [[20, 20]]);
    ed.typedByList(await clickListed(ed, "kept.ico"));
    await ed.key("Enter");
    await compareWithReplay(o, ed, "the file kept in memory loaded again");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// The origin's quota cut to one byte: a save is refused with its message,
// the stored file stays as it was, the editor goes on taking input, and a
// save works again once room is back. Each save is one store write.
// (Chromium takes a new quota for an origin only before its storage is
// first used in a browser run: the file is saved in a first run.)
async function caseQuota(o, base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-profile-"));
  let browser = await launch(1000, 700, {}, profile);
  let before;
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.page.evaluateOnNewDocument(recordStoreWrites);
    await ed.open();
    await paint(ed, [[1, 1], [2, 2]]);
    await save(ed, "q.ico");
    before = await ed.storedFile("q.ico");
    assert.ok(before.equals(fs.readFileSync(path.join(replay(o, ed.steps).work, "q.ico"))), "q.ico as first stored");
    assert.strictEqual((await storeWrites(ed)).transactions, 1, "store writes for one save");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }

  browser = await launch(1000, 700, {}, profile);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.page.evaluateOnNewDocument(recordStoreWrites);
    const cdp = await ed.page.createCDPSession();
    await cdp.send("Storage.overrideQuotaForOrigin", {origin: base, quotaSize: 1});
    await ed.open();
    await paint(ed, [[9, 9], [10, 10]]);
    ed.steps.push("writes full");
    await save(ed, "q.ico", 0, "y");
    await compareWithReplay(o, ed, "a save refused for want of room", {"q.ico": before});
    assert.ok((await ed.storedFile("q.ico")).equals(before), "q.ico after the refused save");
    assert.strictEqual((await storeWrites(ed)).transactions, 1, "store writes for a refused save");
    await ed.key("Enter");
    await paint(ed, [[12, 12]], false);
    await compareWithReplay(o, ed, "painting after the refused save", {"q.ico": before});

    await cdp.send("Storage.overrideQuotaForOrigin", {origin: base});
    ed.steps.push("writes work");
    await save(ed, "", 0, "y");
    const run = await compareWithReplay(o, ed, "the save once room is back", {"q.ico": before});
    assert.ok((await ed.storedFile("q.ico")).equals(fs.readFileSync(path.join(run.work, "q.ico"))), "q.ico saved again");
    await cdp.detach();
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// A phone upright: the screen takes the width at its own shape with the
// folder below it; a tap paints, and with the touch toggle on, taps pick a
// colour up and two quick ones set the hot spot.
async function casePhone(o, base) {
  const browser = await launch(390, 844, {deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    const look = await ed.page.evaluate(() => {
      const c = document.getElementById("screen").getBoundingClientRect();
      const f = document.getElementById("folder").getBoundingClientRect();
      return {width: c.width, height: c.height, bottom: c.bottom, folderTop: f.top,
        toggle: getComputedStyle(document.getElementById("right-button")).display};
    });
    assert.ok(look.width >= 380, "the screen is " + look.width + " px wide of 390");
    assert.ok(Math.abs(look.height * 640 - look.width * 480) <= 640, `the screen's shape: ${look.width} x ${look.height}`);
    assert.ok(look.folderTop >= look.bottom - 1, "the folder is not below the screen");
    assert.notStrictEqual(look.toggle, "none", "the touch toggle is not shown");

    const cdp = await ed.page.createCDPSession();
    const tap = async (lx, ly, bit) => {
      const x = Math.round(ed.rect.left + (pixelColumn(lx) + 0.5) * ed.scale);
      const y = Math.round(ed.rect.top + (pixelRow(ly) + 0.5) * ed.scale);
      const px = Math.min(639, Math.floor((x - ed.rect.left) * 640 / ed.rect.width));
      const py = Math.min(479, Math.floor((y - ed.rect.top) * 480 / ed.rect.height));
      await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [{x, y}]});
      ed.steps.push(`mouse ${px} ${py} ${bit}`);
      await ed.rest();
      await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
      ed.steps.push(`mouse ${px} ${py} 0`);
      await ed.rest();
    };
    await tap(31.5, -3.5, 1);
    await tap(38.5, 19, 1);
    await tap(5.6, 5.6, 1);
    await ed.page.tap("#right-button");
    await tap(5.6, 5.6, 2);
    await tap(5.6, 5.6, 2);
    await tap(1.6, 1.6, 2);
    await cdp.detach();
    const canvas = await ed.canvasRgb();
    const run = replay(o, ed.steps);
    assert.ok(canvas.equals(run.screen), "the phone's screen differs from the headless one");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// A page whose program does not load says so.
async function caseStart(o, base) {
  const browser = await launch(1000, 700);
  try {
    const page = await browser.newPage();
    await page.goto(base + "/nowasm/");
    await page.waitForSelector("#failed:not([hidden])", {timeout: STEP_TIMEOUT});
    const said = await page.$eval("#failed", (f) => f.textContent);
    assert.ok(said.includes("cannot start") && said.includes("tesselyn.wasm"), "the page said: " + said);
  } finally {
    await browser.close();
  }
}

// Files on disk: one opened is loaded, saved back to after the overwrite
// question, and "Save as" writes a new one; none goes into the folder's
// store. (The choosers hand over files of the origin's private file system,
// real handles that need no dialog.)
async function caseDisk(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    assert.ok(await ed.page.$eval("#disk", (d) => !d.hidden), "no disk buttons in Chromium");
    await ed.page.evaluate(async (bytes) => {
      const root = await navigator.storage.getDirectory();
      const opened = await root.getFileHandle("disk.ico", {create: true});
      const w = await opened.createWritable();
      await w.write(new Uint8Array(bytes));
      await w.close();
      window.showOpenFilePicker = async () => [opened];
      window.showSaveFilePicker = async (options) => {
        window.suggestedName = options.suggestedName;
        return root.getFileHandle("new.ico", {create: true});
      };
    }, Array.from(ICON));
    const onDisk = (name) => ed.page.evaluate(async (n) => {
      const file = await (await (await navigator.storage.getDirectory()).getFileHandle(n)).getFile();
      return Array.from(new Uint8Array(await file.arrayBuffer()));
    }, name).then((bytes) => Buffer.from(bytes));
    const typedBy = async (button) => {
      await ed.page.evaluate(() => { Module.tess.lastTyped = null; });
      await ed.page.click(button);
      await ed.page.waitForFunction(() => Module.tess.lastTyped, {timeout: STEP_TIMEOUT});
      await ed.rest();
      ed.typedByList(await ed.page.evaluate(() => Module.tess.lastTyped));
    };

    await typedBy("#open-disk");
    await compareWithReplay(o, ed, "a file opened from disk", {"disk.ico": ICON});
    await paint(ed, [[6, 6], [7, 7]]);
    await save(ed, "", 0);
    await compareWithReplay(o, ed, "the overwrite question for the disk file", {"disk.ico": ICON});
    await ed.key("y");
    let run = await compareWithReplay(o, ed, "the disk file saved back", {"disk.ico": ICON});
    assert.ok((await onDisk("disk.ico")).equals(fs.readFileSync(path.join(run.work, "disk.ico"))), "disk.ico on disk");

    await ed.key("Enter");
    await paint(ed, [[8, 8]], false);
    await typedBy("#save-disk");
    // The picture has changes: the title says "disk.ico *", the offer not.
    assert.strictEqual(await ed.page.evaluate(() => window.suggestedName), "disk.ico", "Save as offered");
    run = await compareWithReplay(o, ed, "saved as a new disk file", {"disk.ico": ICON});
    assert.ok((await onDisk("new.ico")).equals(fs.readFileSync(path.join(run.work, "new.ico"))), "new.ico on disk");
    for (const name of ["disk.ico", "new.ico"]) assert.strictEqual(await ed.storedFile(name), null, name + " in the store");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// Once loaded, the page starts, paints and saves with the network gone; it
// describes itself (language, description, the canvas's label) and its
// manifest makes an installable app that opens icons, cursors and PNGs.
async function caseOffline(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    await ed.page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: STEP_TIMEOUT});
    setNetworkGone(true);
    ed.steps = [];
    await ed.open();
    await paint(ed, [[4, 4], [5, 5]]);
    await save(ed, "away.ico");
    const run = await compareWithReplay(o, ed, "painted and saved offline");
    assert.ok((await ed.storedFile("away.ico")).equals(fs.readFileSync(path.join(run.work, "away.ico"))), "away.ico stored");

    const page = await ed.page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      const icons = await Promise.all(manifest.icons.filter((i) => i.type === "image/png").map((i) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}` === i.sizes);
        image.onerror = () => resolve(false);
        image.src = i.src;
      })));
      return {lang: document.documentElement.lang, description: document.querySelector("meta[name=description]").content,
        label: document.getElementById("screen").getAttribute("aria-label"), display: manifest.display,
        icons, accepted: Object.values(manifest.file_handlers[0].accept).flat().sort()};
    });
    assert.strictEqual(page.lang, "en", "the page's language");
    assert.ok(page.description.length > 20 && page.label.length > 10, "the description and the canvas's label");
    assert.strictEqual(page.display, "standalone", "the manifest's display");
    assert.deepStrictEqual(page.icons, [true, true], "the manifest's PNG icons as loaded");
    assert.deepStrictEqual([...new Set(page.accepted)], [".cur", ".ico", ".png"], "the files the app opens");
    ed.checkNoErrors();
  } finally {
    setNetworkGone(false);
    await browser.close();
  }
}

// scripts/serve-web.sh: the page starts through it, its files come
// compressed, and a file asked for again with its ETag costs no body.
async function caseServe(o) {
  const script = path.join(__dirname, "..", "..", "scripts", "serve-web.sh");
  const server = childProcess.spawn(script, ["0", o.site], {stdio: ["ignore", "pipe", "inherit"]});
  try {
    const address = await new Promise((resolve, reject) => {
      let text = "";
      server.stdout.on("data", (d) => {
        text += d;
        const m = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
        if (m) resolve(m[0]);
      });
      server.on("exit", (code) => reject(new Error("serve-web.sh ended with " + code)));
    });
    const get = (name, headers) => new Promise((resolve, reject) => {
      http.get(address + name, {headers}, (r) => {
        const parts = [];
        r.on("data", (d) => parts.push(d));
        r.on("end", () => resolve({status: r.statusCode, headers: r.headers, body: Buffer.concat(parts)}));
      }).on("error", reject);
    });
    for (const name of ["tesselyn.wasm", "tesselyn.js", "index.html"]) {
      const raw = fs.readFileSync(path.join(o.site, name));
      const r = await get(name, {"Accept-Encoding": "gzip"});
      assert.strictEqual(r.headers["content-encoding"], "gzip", name + " not compressed");
      assert.ok(zlib.gunzipSync(r.body).equals(raw), name + " as served");
      assert.ok(r.headers["cache-control"] && r.headers.etag, name + " without caching headers");
      const again = await get(name, {"Accept-Encoding": "gzip", "If-None-Match": r.headers.etag});
      assert.strictEqual(again.status, 304, name + " asked again with its ETag");
      assert.strictEqual(again.body.length, 0, name + "'s body sent again");
      // What a browser asks for: brotli, the smaller.
      const br = await get(name, {"Accept-Encoding": "gzip, deflate, br"});
      assert.strictEqual(br.headers["content-encoding"], "br", name + " not sent as brotli");
      assert.ok(zlib.brotliDecompressSync(br.body).equals(raw), name + " as sent in brotli");
      assert.notStrictEqual(br.headers.etag, r.headers.etag, name + ": one ETag for two encodings");
    }
    const browser = await launch(1000, 700);
    try {
      const ed = new Session(await browser.newPage(), address.replace(/\/$/, ""));
      await ed.open();
      ed.checkNoErrors();
    } finally {
      await browser.close();
    }
  } finally {
    server.kill();
  }
}

runCases({tabs: caseTabs, list: caseList, focus: caseFocus, nostore: caseNoStore, quota: caseQuota, phone: casePhone,
  start: caseStart, disk: caseDisk, offline: caseOffline, serve: caseServe});
