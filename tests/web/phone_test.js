#!/usr/bin/env node
// The page without a keyboard and without sight: a session in Chromium's
// phone emulation (touch, 360 x 740) done with taps alone through the key
// buttons, the text field and the Yes and No of a question, compared with the
// headless replay of the keys the buttons sent; the live region's words
// along the way; axe-core on the desktop and the phone page; the question
// before a reload that would lose a change.
//
//   phone_test.js --site DIR --replay PATH --case NAME [--screenshot PNG]
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const {Session, launch, replay, runCases, pixelColumn, pixelRow, STEP_TIMEOUT} = require("./web_test.js");

const PHONE = {width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// Every key event that reaches the canvas, the buttons' included, as the
// replay's key codes.
function recordKeys() {
  window.keysSent = [];
  const named = {Enter: [13], Escape: [27], Backspace: [8], F3: [0, 61], F4: [0, 62], F5: [0, 63], F6: [0, 64],
    F7: [0, 65], F8: [0, 66], F9: [0, 67], F10: [0, 68]};
  window.addEventListener("keydown", (e) => {
    if (e.target.id !== "screen") return;
    const codes = e.ctrlKey ? [e.key.toLowerCase().charCodeAt(0) - 96] : named[e.key] || [e.key.charCodeAt(0)];
    window.keysSent.push(codes);
  }, true);
}

class PhoneSession extends Session {
  // Taps a logical point of the editor's screen with a finger.
  async tapScreen(lx, ly) {
    const x = Math.round(this.rect.left + (pixelColumn(lx) + 0.5) * this.scale);
    const y = Math.round(this.rect.top + (pixelRow(ly) + 0.5) * this.scale);
    const px = Math.min(639, Math.floor((x - this.rect.left) * 640 / this.rect.width));
    const py = Math.min(479, Math.floor((y - this.rect.top) * 480 / this.rect.height));
    const cdp = await this.page.createCDPSession();
    await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [{x, y}]});
    this.steps.push(`mouse ${px} ${py} 1`);
    await this.rest();
    await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    this.steps.push(`mouse ${px} ${py} 0`);
    await this.rest();
    await cdp.detach();
  }
  // Taps a page element and notes the keys it sent.
  async tapButton(selector) {
    await this.page.tap(selector);
    await this.takeSentKeys();
  }
  async takeSentKeys() {
    const sent = await this.page.evaluate(() => window.keysSent.splice(0));
    for (const codes of sent) this.steps.push("key " + codes.join(" "));
    await this.rest();
  }
  // Types into the text field as a phone's keyboard does.
  async typeInField(text) {
    await this.page.evaluate(() => document.getElementById("entry-name").select());
    await this.page.keyboard.type(text);
    await this.takeSentKeys();
  }
  said() { return this.page.$eval("#said", (p) => p.textContent); }
  async waitSaid(part) {
    await this.page.waitForFunction((p) => document.getElementById("said").textContent.includes(p),
      {timeout: STEP_TIMEOUT}, part).catch(async () => {
      throw new Error(`the live region never said "${part}"; it says "${await this.said()}"`);
    });
  }
  shown(selector) { return this.page.$eval(selector, (e) => !e.hidden && getComputedStyle(e).display !== "none"); }
}

// The buttons fit the phone's width and are large enough for a finger.
async function checkLayout(ed) {
  const look = await ed.page.evaluate(() => {
    const c = document.getElementById("screen").getBoundingClientRect();
    const buttons = Array.from(document.querySelectorAll("#keys button"), (b) => b.getBoundingClientRect())
      .map((r) => ({left: r.left, right: r.right, width: r.width, height: r.height, top: r.top}));
    return {canvas: {width: c.width, height: c.height, bottom: c.bottom}, buttons, page: document.documentElement.scrollWidth};
  });
  assert.ok(look.page <= 360, "the page is wider than the phone: " + look.page);
  // At a whole number of the phone's pixels to one of the editor's.
  const scale = look.canvas.width * PHONE.deviceScaleFactor / 640;
  assert.ok(look.canvas.width <= 360 && scale >= 1 && scale === Math.round(scale), "the screen is " + look.canvas.width + " px wide");
  assert.ok(Math.abs(look.canvas.height * 640 - look.canvas.width * 480) <= 640, "the screen's shape");
  for (const b of look.buttons) {
    assert.ok(b.width >= 44 && b.height >= 44, `a button of ${b.width} x ${b.height}`);
    assert.ok(b.left >= 0 && b.right <= 360, "a button off the screen at " + b.left);
    assert.ok(b.top >= look.canvas.bottom - 1, "a button over the editor's screen");
  }
}

// Paint, undo with the button, a line with the tool's button, save as t.ico
// through the field, save again
// and answer the overwrite question with its button, load it back.
async function caseTaps(o, base) {
  const browser = await launch(PHONE.width, PHONE.height, PHONE);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(recordKeys);
    const ed = new PhoneSession(page, base);
    await ed.open();
    await checkLayout(ed);
    assert.ok(await ed.shown("#pad"), "the key buttons are not shown on a touch screen");
    await ed.waitSaid("F2 brings out the grid");

    await ed.tapScreen(31.5, -3.5);  // the grid comes out
    await ed.waitSaid("The grid.");
    await ed.tapScreen(4.5, 4.5);
    await ed.tapScreen(5.5, 4.5);
    await ed.tapButton("#keys [aria-label^='Undo']");
    await ed.tapButton("#keys [aria-label^='Flip left']");
    await ed.tapButton("#keys [aria-label^='Line']");
    await ed.waitSaid("Tool: Line.");
    await ed.tapScreen(2.5, 8.5);
    await ed.tapScreen(6.5, 8.5);
    await ed.tapButton("#keys [aria-label^='Pencil']");
    await ed.waitSaid("Tool: Pencil.");

    await ed.tapButton("#keys [aria-label^='Save']");
    assert.ok(await ed.shown("#entry"), "Save opened no text field");
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), "entry-name", "the field has no focus");
    await ed.waitSaid("Save as:");
    await ed.typeInField("t.ico");
    await ed.waitSaid("Save as: t.ico");
    await ed.tapButton("#entry [type=submit]");
    await ed.waitSaid("Save complete");
    assert.ok(!(await ed.shown("#entry")), "the field stays after Enter");
    await ed.tapButton("#keys [aria-label=Enter]");

    await ed.tapScreen(9.5, 9.5);
    await ed.tapButton("#keys [aria-label^='Save']");
    await ed.waitSaid("Save as: t.ico");
    assert.strictEqual(await page.$eval("#entry-name", (i) => i.value), "t.ico", "the field offers the name");
    await ed.tapButton("#entry [type=submit]");
    await ed.waitSaid("Overwrite");
    assert.ok(await ed.shown("#answer"), "the question has no Yes and No");
    await ed.tapButton("#answer [aria-label^='Yes']");
    await ed.waitSaid("Save complete");
    assert.ok(!(await ed.shown("#answer")), "Yes and No stay after the answer");
    await ed.tapButton("#keys [aria-label=Enter]");

    await ed.tapScreen(12.5, 12.5);  // a change that the load then replaces
    await ed.tapButton("#keys [aria-label^='Load']");
    await ed.typeInField("t.ico");
    await ed.tapButton("#entry [type=submit]");
    await ed.waitSaid("Loaded successfully");
    if (o.screenshot) await page.screenshot({path: o.screenshot});
    await ed.tapButton("#keys [aria-label=Enter]");

    const run = replay(o, ed.steps);
    assert.ok((await ed.canvasRgb()).equals(run.screen), "the phone's screen differs from the headless one");
    assert.ok((await ed.storedFile("t.ico")).equals(fs.readFileSync(path.join(run.work, "t.ico"))), "the stored t.ico");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// The live region by keys: the cursor's cell, the colour, a question.
async function caseWords(o, base) {
  const browser = await launch(1000, 700);
  try {
    const ed = new Session(await browser.newPage(), base);
    await ed.open();
    const said = () => ed.page.$eval("#said", (p) => p.textContent);
    const expectSaid = async (key, wanted) => {
      await ed.key(key);
      assert.strictEqual(await said(), wanted, "after " + key);
    };
    assert.strictEqual(await ed.page.$eval("#screen", (c) => c.getAttribute("aria-describedby")), "said");
    await expectSaid("F2", "The grid.");
    await expectSaid("ArrowRight", "Cell 1, 0: transparent.");
    await expectSaid(" ", "Cell 1, 0: colour 15 (red 255, green 255, blue 255). Changed since it was saved.");
    await expectSaid("[", "Painting with colour 14 (red 255, green 255, blue 84).");
    await expectSaid("Control+s", "Save as: ");
    await ed.key("Escape");
    await ed.key("Escape");
    assert.ok((await said()).endsWith("exit Tesselyn? Y or N."), "the quit question: " + await said());
    await ed.key("n");
    assert.ok(!(await ed.page.evaluate(() => getComputedStyle(document.getElementById("pad")).display !== "none")),
      "the key buttons show on a desktop");
    ed.checkNoErrors();
  } finally {
    await browser.close();
  }
}

// axe-core finds nothing serious or critical, on a desktop with the key
// buttons asked for and on a phone with an entry open.
async function caseAxe(o, base) {
  const axe = require.resolve("axe-core/axe.min.js");
  for (const [what, viewport] of [["desktop", {width: 1000, height: 700}], ["phone", PHONE]]) {
    const browser = await launch(viewport.width, viewport.height, viewport);
    try {
      const ed = new Session(await browser.newPage(), base);
      await ed.open();
      if (what === "desktop") await ed.page.click("#show-pad");
      else await ed.page.tap("#keys [aria-label^='Save']");
      await ed.rest();
      await ed.page.addScriptTag({path: axe});
      const found = await ed.page.evaluate(async () => (await axe.run(document)).violations
        .filter((v) => v.impact === "serious" || v.impact === "critical")
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
      assert.deepStrictEqual(found, [], what + ": axe-core found these");
      ed.checkNoErrors();
    } finally {
      await browser.close();
    }
  }
}

// A reload asks first while there is an unsaved change, and never without.
async function caseUnload(o, base) {
  const browser = await launch(1000, 700);
  try {
    const page = await browser.newPage();
    const asked = [];
    page.on("dialog", async (d) => {
      asked.push(d.type());
      await d.accept();
    });
    const ed = new Session(page, base);
    await ed.open();
    await page.reload();
    await ed.rest();
    assert.deepStrictEqual(asked, [], "asked with nothing to lose");
    await ed.measure();
    await ed.key("F2");
    await ed.key(" ");
    await page.waitForFunction(() => document.title.includes("*"), {timeout: STEP_TIMEOUT});
    await page.reload();
    await ed.rest();
    assert.deepStrictEqual(asked, ["beforeunload"], "a reload dropped a change without asking");
  } finally {
    await browser.close();
  }
}

runCases({taps: caseTaps, words: caseWords, axe: caseAxe, unload: caseUnload});
