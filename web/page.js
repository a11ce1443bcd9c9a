// The page around the editor: the canvas fitted to the window, the editor's
// folder as a list with download links, files added by dropping or choosing
// them, what the browser does with the files, and the end of the editor.
"use strict";
(function () {
  const store = window.TesselynStore;
  const screen = window.TesselynScreen;
  const folder = "/tesselyn";
  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const list = document.getElementById("files");
  const storage = document.getElementById("storage");
  const note = document.getElementById("note");
  let kept = null;  // the store's state once it is open

  // The largest whole number of device pixels per screen pixel that fits,
  // unless that wastes more than a quarter of the room (a phone): then the
  // screen as large as fits, its shape kept.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = stage.clientWidth * ratio, h = stage.clientHeight * ratio;
    const most = Math.min(w / screen.width, h / screen.height);
    const whole = Math.floor(most);
    const scale = whole >= 1 && whole >= 0.75 * most ? whole : most;
    canvas.style.width = Math.max(1, Math.floor(screen.width * scale)) / ratio + "px";
    canvas.style.height = Math.max(1, Math.floor(screen.height * scale)) / ratio + "px";
  }
  window.addEventListener("resize", fit);
  fit();


  function say(text) {
    note.textContent = text;
    note.hidden = !text;
  }

  // The page's Module is made at the end of this script; the system may
  // hand the page a file before that.
  const editorRunning = () => !!(window.Module && Module.tess && Module.tess.self);
  let started = null;
  const editorStarted = new Promise((resolve) => { started = resolve; });

  // What the editor's name entry takes: Latin-1, no blanks or controls, none
  // of / * ? < > | " and no "\" (its folder separator).
  const typeable = (c) => c > 32 && c <= 255 && c !== 127 && !(c >= 128 && c < 160) && !"/*?<>|\"\\".includes(String.fromCharCode(c));

  // A dropped file's name as the editor can type it, its ending kept.
  const typeableName = (name) => Array.from(name, (ch) => (typeable(ch.codePointAt(0)) ? ch : "_")).join("");

  // The codes that make the entry open exactly this file: a name without a
  // dot would get ".ico" added, so it is named in the current folder.
  function entryCodes(name) {
    const codes = Array.from(name, (ch) => ch.codePointAt(0));
    if (!codes.every(typeable)) return null;
    return name.includes(".") ? codes : [46, 92].concat(codes);
  }

  function typeIntoLoad(name) {
    if (!editorRunning()) return;
    const codes = entryCodes(name);
    const typed = codes && Module.tess.typeLoadEntry(codes);
    if (typed) {
      Module.tess.lastTyped = typed;
      say("");
      canvas.focus();
    } else {
      say("The editor is busy: answer its question or finish what you are doing there, then click the name again.");
    }
  }

  // The folder's files: the store's, or the page's memory without one.
  async function folderFiles() {
    const stored = await store.files();
    if (stored) return stored;
    const fs = Module.FS;
    if (!fs) return [];
    try {
      return fs.readdir(folder).filter((n) => !n.startsWith(".tesselyn-") && fs.isFile(fs.stat(folder + "/" + n).mode))
        .map((n) => [n, fs.readFile(folder + "/" + n)]);
    } catch (e) {
      return [];
    }
  }

  let listing = Promise.resolve();
  function listFolder() {
    listing = listing.then(async () => {
      const files = (await folderFiles()).sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
      list.textContent = "";
      for (const [name, data] of files) list.append(fileItem(name, data));
      document.getElementById("empty").hidden = files.length > 0;
    });
    return listing;
  }

  function fileItem(name, data) {
    const item = document.createElement("li");
    const load = document.createElement("button");
    load.type = "button";
    load.textContent = name;
    if (entryCodes(name)) {
      load.title = "Type this name into the Load entry";
      load.addEventListener("click", () => typeIntoLoad(name));
    } else {
      load.disabled = true;
      load.title = "The editor cannot type this name; download the file";
    }
    const link = document.createElement("a");
    link.textContent = "download";
    link.download = name;
    link.href = "#";
    link.addEventListener("click", () => {
      if (link.dataset.url) URL.revokeObjectURL(link.dataset.url);
      link.dataset.url = link.href = URL.createObjectURL(new Blob([data], {type: "application/octet-stream"}));
    });
    item.append(load, link);
    return item;
  }

  const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

  // A name the folder does not have yet: "ship-2.ico", "ship-3.ico", ...
  function freeName(name, taken) {
    const dot = name.lastIndexOf(".");
    const stem = dot > 0 ? name.slice(0, dot) : name, ending = dot > 0 ? name.slice(dot) : "";
    for (let n = 2; ; n++) if (!taken.has(stem + "-" + n + ending)) return stem + "-" + n + ending;
  }

  // A dropped or chosen file never replaces a different one of the same
  // name (perhaps a picture edited here since): it is added beside it.
  async function addFiles(files) {
    if (!editorRunning()) return;
    const said = [];
    let retyped = false;
    const folderNow = new Map(await folderFiles());
    for (const file of files) {
      const typed = typeableName(file.name);
      const data = new Uint8Array(await file.arrayBuffer());
      const held = folderNow.get(typed);
      if (held && sameBytes(held, data)) continue;
      const name = held ? freeName(typed, folderNow) : typed;
      retyped = retyped || typed !== file.name;
      if (name !== file.name) said.push(`"${file.name}" as "${name}"` + (held ? ` (the folder has another "${typed}")` : ""));
      const path = folder + "/" + name;
      const result = await store.put(path, data);
      if (result === "memory") Module.FS.writeFile(path, data);
      if (result === "memory" || result === "written") folderNow.set(name, data);
      else said.push(`not "${name}": ${result === "full" ? "the browser's storage is full" : "it could not be stored"}`);
    }
    say(said.length ? "Added " + said.join(", ") + (retyped ? " (the editor cannot type every character of a name)." : ".") : "");
    await listFolder();
    askToKeep();
  }

  // Storage that the browser may clear under pressure unless it agrees to
  // keep it; asked once files are there to keep.
  let asked = false;
  async function showStorage() {
    const state = await store.ready();
    kept = state.kept;
    document.body.classList.toggle("unkept", !kept);
    if (!kept) {
      storage.textContent = "This browser does not let the page keep files (" + state.why +
        "). Files stay only until this page is closed: download the ones you need.";
      return;
    }
    const persisted = navigator.storage && navigator.storage.persisted ? await navigator.storage.persisted() : false;
    // A private window cannot be told from a page, so it is named.
    storage.textContent = (persisted ? "Your files are kept in this browser; it has agreed not to clear them."
      : "Your files are kept in this browser, which may clear them when it runs short of space.") +
      " In a private window they go when the window closes.";
  }
  async function askToKeep() {
    if (asked || !kept || !navigator.storage || !navigator.storage.persist) return;
    asked = true;
    try { await navigator.storage.persist(); } catch (e) {}
    showStorage();
  }
  store.onChange(() => {
    listFolder();
    askToKeep();
  });
  window.addEventListener("focus", listFolder);
  showStorage().then(listFolder);

  const chooser = document.getElementById("choose");
  document.getElementById("add").addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", (e) => {
    addFiles(e.target.files).then(() => { e.target.value = ""; canvas.focus(); });
  });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    if (editorRunning()) document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dropping");
    if (e.dataTransfer && e.dataTransfer.files.length) addFiles(e.dataTransfer.files);
  });
  document.getElementById("restart").addEventListener("click", () => location.reload());

  // Touch has no right button: this toggle makes touches act as one (a pick
  // takes the colour up; two quick picks of one cell set the hot spot).
  // Files on disk, where the browser lets the page open and save them: the
  // folder's file of that name stands for the disk file from then on, so
  // that Ctrl+S writes back to it (after the editor's overwrite question).
  const types = [{description: "Icons, cursors and PNG pictures",
    accept: {"image/x-icon": [".ico", ".cur"], "image/png": [".png"]}}];
  const onDisk = document.getElementById("on-disk");
  function showOnDisk(name) {
    onDisk.textContent = `"${name}" is a file on your disk: Ctrl+S with that name writes it back.`;
    onDisk.hidden = false;
  }
  function typeEntry(command, name, enter) {
    const typed = editorRunning() && Module.tess.typeEntry(command, entryCodes(name), enter);
    if (typed) {
      Module.tess.lastTyped = typed;
      canvas.focus();
    } else {
      say("The editor is busy: answer its question or finish what you are doing there, then try again.");
    }
    return !!typed;
  }
  async function openFromDisk(handle) {
    const file = await handle.getFile();
    const name = typeableName(file.name);
    const path = folder + "/" + name;
    Module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    store.link(path, handle);
    showOnDisk(name);
    say(name === file.name ? "" : `"${file.name}" is named "${name}" here.`);
    return typeEntry(screen.keys.load, name, true);
  }
  async function pick(choose) {
    if (!editorRunning()) return null;
    try {
      return await choose();
    } catch (e) {
      return null;  // the chooser was closed
    }
  }
  if (window.showOpenFilePicker && window.showSaveFilePicker) {
    document.getElementById("disk").hidden = false;
    document.getElementById("open-disk").addEventListener("click", async () => {
      const handles = await pick(() => window.showOpenFilePicker({types}));
      if (handles && handles[0]) await openFromDisk(handles[0]);
    });
    document.getElementById("save-disk").addEventListener("click", async () => {
      const suggestedName = (Module.tess && Module.tess.fileName) || "icon.ico";
      const handle = await pick(() => window.showSaveFilePicker({suggestedName, types}));
      if (!handle) return;
      const name = typeableName(handle.name);
      const path = folder + "/" + name;
      // The chooser has asked about replacing the disk file; a copy of that
      // name in the folder is not the one being saved.
      try { Module.FS.unlink(path); } catch (e) {}
      store.link(path, handle, true);
      showOnDisk(name);
      typeEntry(screen.keys.save, name, true);
    });
  }
  store.onDiskWrite((name) => say(`Saved "${name}" on your disk.`));
  // Files the system opens with the installed app.
  if (window.launchQueue) {
    window.launchQueue.setConsumer(async (launch) => {
      if (!launch.files || !launch.files.length) return;
      await editorStarted;
      return openFromDisk(launch.files[0]);
    });
  }

  const right = document.getElementById("right-button");
  right.addEventListener("click", () => {
    const on = right.getAttribute("aria-pressed") !== "true";
    right.setAttribute("aria-pressed", String(on));
    if (Module.tess) Module.tess.touchButton = on ? 2 : 1;
  });

  // The editor's keys as buttons (a phone has no keyboard): each sends the
  // canvas the key event a keyboard would.
  const codeOf = (key) => (key.length === 1 && /[a-z]/i.test(key) ? "Key" + key.toUpperCase() : key.length === 1 ? "" : key);
  function sendKey(key, ctrl = false) {
    if (!editorRunning()) return;
    const shiftKey = key.length === 1 && key !== key.toLowerCase();
    canvas.dispatchEvent(new KeyboardEvent("keydown", {key, code: codeOf(key), ctrlKey: ctrl, shiftKey, bubbles: true,
      cancelable: true}));
  }
  const entry = document.getElementById("entry");
  const entryName = document.getElementById("entry-name");
  const answer = document.getElementById("answer");
  let mirror = null;  // what the editor's entry holds, as far as this page has typed it
  let touched = false;  // typed into the field before the editor's entry said what it starts with
  function openEntry(command, focus = true) {
    entry.hidden = false;
    document.getElementById("entry-prompt").textContent = command === "s" ? "Save as:" : "Load:";
    entryName.value = "";
    mirror = null;
    touched = false;
    if (focus) entryName.focus();  // in the tap itself, so that a phone's keyboard comes up
  }
  // Brings the editor's entry to the field's text: Backspace back to where
  // they agree, then the rest; characters the editor cannot type are left out.
  function syncEntry() {
    // A name takes blanks, but not as its first character.
    const wanted = Array.from(entryName.value)
      .filter((ch, i) => typeable(ch.codePointAt(0)) || (ch === " " && i > 0)).join("");
    if (wanted !== entryName.value) {
      entryName.value = wanted;
      say("The editor cannot type that character in a name.");
    }
    if (mirror === null) return;
    let same = 0;
    while (same < mirror.length && same < wanted.length && mirror[same] === wanted[same]) same++;
    for (let i = same; i < mirror.length; i++) sendKey("Backspace");
    for (const ch of wanted.slice(same)) sendKey(ch);
    mirror = wanted;
  }
  entryName.addEventListener("input", () => {
    touched = true;
    syncEntry();
  });
  entry.addEventListener("submit", (e) => {
    e.preventDefault();
    syncEntry();
    sendKey("Enter");
    entry.hidden = true;
    canvas.focus({preventScroll: true});
  });
  const cancelEntry = () => {
    sendKey("Escape");
    entry.hidden = true;
  };
  document.getElementById("entry-cancel").addEventListener("click", cancelEntry);
  entryName.addEventListener("keydown", (e) => {
    if (e.key === "Escape") cancelEntry();
  });
  for (const button of document.querySelectorAll("#keys button, #answer button")) {
    button.addEventListener("click", () => {
      const key = button.dataset.key, ctrl = "ctrl" in button.dataset;
      sendKey(key, ctrl);
      if (ctrl && (key === "l" || key === "s")) openEntry(key);
    });
  }
  const showPad = document.getElementById("show-pad");
  showPad.addEventListener("click", () => {
    const on = !document.body.classList.contains("pad-shown");
    document.body.classList.toggle("pad-shown", on);
    showPad.setAttribute("aria-pressed", String(on));
  });

  // What the editor shows, in words: the parts that changed go to the live
  // region; an entry opens the field, a question its Yes and No.
  const said = document.getElementById("said");
  const ENTRY = 2, QUESTION = 3, UNSAVED = 8;
  let words = [];
  function editorWords(now) {
    started();  // the editor waits for input: it is ready
    const changed = now.filter((part, i) => part && part !== words[i]);
    words = now;
    if (changed.length) said.textContent = changed.join(" ");
    answer.hidden = !now[QUESTION];
    const shown = now[ENTRY] || "";
    if (!shown) {
      entry.hidden = true;
      mirror = null;
      return;
    }
    const text = shown.replace(/^(Save as|Load): /, "");
    // An entry begun on the canvas (its menu, a keyboard) gets the field
    // where the buttons are shown; the keyboard's own typing stays on the canvas.
    if (entry.hidden) {
      if (getComputedStyle(document.getElementById("pad")).display === "none") return;
      openEntry(shown.startsWith("Save") ? "s" : "l", false);
    }
    if (mirror === null) {
      mirror = text;
      if (touched) syncEntry();
      else entryName.value = text;
    }
  }

  // Leaving the page (a reload, F5 with the focus on the page, closing the
  // tab) asks first while the picture has a change not saved, never else.
  window.addEventListener("beforeunload", (e) => {
    if (!editorRunning() || !words[UNSAVED]) return;
    e.preventDefault();
    e.returnValue = "";
  });

  function cannotStart(why) {
    const failed = document.getElementById("failed");
    failed.querySelector("span").textContent = why;
    failed.hidden = false;
  }
  // A failure after the start (memory ran out): the saved files are whole.
  function stopped() {
    const failed = document.getElementById("failed");
    failed.firstElementChild.textContent = "Tesselyn has stopped: it ran out of memory. The files it saved are kept.";
    failed.hidden = false;
  }
  window.addEventListener("tesselyn-script-failed", () => cannotStart("its program (tesselyn.js) did not load."));
  // A program that never arrives says so too (the page keeps waiting for it).
  const slowStart = setTimeout(() => cannotStart("its program has not arrived after 20 seconds: the network is slow or gone."), 20000);
  if (typeof WebAssembly !== "object") cannotStart("this browser does not run WebAssembly.");

  if (navigator.serviceWorker && location.protocol !== "file:") {
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
  }

  window.Module = {
    canvas: canvas,
    store: store,
    onAbort: () => (Module.tess ? stopped()
      : cannotStart("its program (tesselyn.wasm) did not load, or this browser refused it.")),
    onEditorEnded: () => {
      document.getElementById("ended").hidden = false;
      document.getElementById("restart").focus();
    },
    onEditorWords: editorWords,
    onFirstFrame: () => {
      clearTimeout(slowStart);
      document.getElementById("failed").hidden = true;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
})();
