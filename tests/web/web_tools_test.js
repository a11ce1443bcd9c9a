#!/usr/bin/env node
// The drawing tools and the clipboard in the browser version, in a real
// headless Chromium or Firefox with real input: a line (L) made and undone in
// one step, Caps Lock's capital U choosing the outline box, a selection (M)
// copied with Ctrl+C through the page's copy event (the clipboard then holds
// the text form, and a PNG beside it), pasted with Ctrl+V into a second tab
// through its paste event, junk refused, and a PNG picture pasted as a load
// fits it; each step's canvas compared with the headless platform's replay.
//
//   web_tools_test.js --site DIR --replay PATH [--browser firefox]
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {Page, launch, main, sameAsReplay, serve} = require("./replayed_page");

const codes = (text) => Array.from(text, (c) => c.charCodeAt(0));

async function run(o) {
  const server = await serve(o.site);
  const base = "http://127.0.0.1:" + server.address().port;
  const browser = await launch(o.browser);
  try {
    if (o.browser !== "firefox")
      await browser.defaultBrowserContext().overridePermissions(base,
        ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    const a = new Page(await browser.newPage());
    await a.open(base);
    await a.click(31.5, -3.5);  // the grid out
    await a.click(38.5, 19);    // colour 4
    await a.key([], "KeyL", [108]);
    assert.strictEqual(await a.title(), "Line - Tesselyn", "the tool in the title");
    // Caps Lock gives a capital without Shift: the outline, not the filled box.
    await a.key([], "U", [85]);
    assert.strictEqual(await a.title(), "Box - Tesselyn", "U with Caps Lock");
    await a.key(["Shift"], "KeyO", [79]);
    assert.strictEqual(await a.title(), "Filled ellipse - Tesselyn", "Shift+O");
    await a.key([], "KeyL", [108]);
    await a.move(2.5, 3.5);
    await a.button(true);
    for (const [x, y] of [[6, 5], [10, 7], [12, 8]]) await a.move(x + 0.5, y + 0.5);
    await a.button(false);
    const lined = await sameAsReplay(o, a, "the line");
    await a.key(["Control"], "KeyZ", [26]);
    const clean = await sameAsReplay(o, a, "the line undone");
    assert.ok(!clean.equals(lined), "Ctrl+Z left the line");
    await a.key(["Control"], "KeyY", [25]);
    assert.ok((await sameAsReplay(o, a, "the line redone")).equals(lined), "Ctrl+Y did not redo the line");

    await a.key([], "KeyM", [109]);
    await a.move(2.5, 3.5);
    await a.button(true);
    await a.move(7.5, 6.5);
    await a.button(false);
    await a.key(["Control"], "KeyC", [3], ["Copy"]);
    await sameAsReplay(o, a, "the selection copied");
    const text = await a.page.evaluate(() => navigator.clipboard.readText());
    const lines = text.split("\n");
    assert.strictEqual(lines[0], "Tesselyn 6 x 4", "the clipboard's first line");
    assert.deepStrictEqual(lines.slice(1, 5), ["4.....", ".44...", "...44.", ".....4"], "the clipboard's rows");
    assert.match(lines[5], /^([0-9A-F]{6} ){15}[0-9A-F]{6}$/, "the clipboard's levels");
    // Headless Firefox's clipboard holds text only: the PNG steps are Chromium's.
    const pictures = o.browser !== "firefox";
    if (pictures) {
      const types = await a.page.evaluate(async () => {
        const items = await navigator.clipboard.read();
        return items.flatMap((i) => i.types);
      });
      assert.ok(types.includes("image/png"), "no PNG beside the text: " + types.join(", "));
    }

    // Another tab pastes what this one copied, at the top-left of its grid.
    const b = new Page(await browser.newPage());
    await b.open(base);
    await b.click(31.5, -3.5);
    await b.move(36, 30);
    await b.page.bringToFront();
    await b.page.focus("#screen");
    b.steps.push("clipboard " + codes(text).join(" "));
    await b.key(["Control"], "KeyV", [22], ["Paste"]);
    const pasted = await sameAsReplay(o, b, "the paste in another tab");
    assert.strictEqual(await b.title(), "Blank Icon * - Select - Tesselyn", "the title after the paste");

    await b.key([], "Enter", [13]);
    await b.page.evaluate(() => navigator.clipboard.writeText("not a picture"));
    b.steps.push("clipboard " + codes("not a picture").join(" "));
    await b.key(["Control"], "KeyV", [22], ["Paste"]);
    const refused = await sameAsReplay(o, b, "junk on the clipboard");
    assert.ok(!refused.equals(pasted), "no message for the junk");

    assert.deepStrictEqual(a.errors.concat(b.errors), [], "errors on the pages");
    if (!pictures) return;

    // A picture on the clipboard: fitted to the grid and reduced as a load.
    await b.key([], "Enter", [13]);
    const png = await b.page.evaluate(async () => {
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 16;
      const ctx = canvas.getContext("2d");
      for (let i = 0; i < 16; ++i) {
        ctx.fillStyle = `rgb(${i * 16}, 80, ${255 - i * 16})`;
        ctx.fillRect(i, 0, 1, 16 - i);
      }
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      await navigator.clipboard.write([new ClipboardItem({"image/png": blob})]);
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    });
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "tesselyn-web-paste-")), "pasted.png");
    fs.writeFileSync(file, Buffer.from(png));
    b.steps.push("picture " + file);
    await b.key(["Control"], "KeyV", [22], ["Paste"]);
    assert.ok(!(await sameAsReplay(o, b, "a pasted picture")).equals(refused), "the picture was not pasted");
    fs.rmSync(path.dirname(file), {recursive: true, force: true});
    assert.deepStrictEqual(a.errors.concat(b.errors), [], "errors on the pages");
  } finally {
    await browser.close();
    server.close();
  }
}

main(run);
