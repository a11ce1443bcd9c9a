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
const {Page, launch, main, sameAsReplay, serve} = require("./replayed_page");

async function run(o) {
  const server = await serve(o.site);
  const browser = await launch();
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

main(run);
