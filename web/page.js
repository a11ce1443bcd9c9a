// The page around the editor: the canvas fitted to the window by whole
// steps, the editor's folder as a list with download links, files added by
// dropping or choosing them, and the end of the editor.
"use strict";
(function () {
  const folder = "/tesselyn";
  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const list = document.getElementById("files");

  // The largest whole number of device pixels per screen pixel that fits,
  // or the screen shrunk with its shape kept in a window too small for it.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = stage.clientWidth * ratio, h = stage.clientHeight * ratio;
    const whole = Math.floor(Math.min(w / 640, h / 480));
    const scale = whole >= 1 ? whole : Math.min(w / 640, h / 480);
    canvas.style.width = Math.max(1, Math.floor(640 * scale)) / ratio + "px";
    canvas.style.height = Math.max(1, Math.floor(480 * scale)) / ratio + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  function fileNames() {
    const fs = Module.FS;
    if (!fs) return [];
    try {
      return fs.readdir(folder).filter((n) => n !== "." && n !== ".." && fs.isFile(fs.stat(folder + "/" + n).mode)).sort();
    } catch (e) {
      return [];
    }
  }

  // Types Ctrl+L, clears the entry and types the name: the Load entry then
  // holds it, waiting for Enter.
  function typeIntoLoad(name) {
    const bytes = [12];
    for (let i = 0; i < 128; i++) bytes.push(8);
    for (const ch of name) {
      const c = ch.codePointAt(0);
      if (c > 255) return;
      bytes.push(c);
    }
    const at = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, at);
    Module._tess_type_keys(Module.tess.self, at, bytes.length);
    Module._free(at);
    canvas.focus();
  }

  function listFolder() {
    const names = fileNames();
    list.textContent = "";
    for (const name of names) {
      const item = document.createElement("li");
      const load = document.createElement("button");
      load.type = "button";
      load.textContent = name;
      load.title = "Type this name into the Load entry";
      load.addEventListener("click", () => typeIntoLoad(name));
      const link = document.createElement("a");
      link.textContent = "download";
      link.download = name;
      link.href = "#";
      link.addEventListener("click", () => {
        const data = Module.FS.readFile(folder + "/" + name);
        if (link.dataset.url) URL.revokeObjectURL(link.dataset.url);
        link.dataset.url = link.href = URL.createObjectURL(new Blob([data], {type: "application/octet-stream"}));
      });
      item.append(load, link);
      list.append(item);
    }
    document.getElementById("empty").hidden = names.length > 0;
  }

  async function addFiles(files) {
    for (const file of files) {
      const data = new Uint8Array(await file.arrayBuffer());
      Module.FS.writeFile(folder + "/" + file.name.replace(/\//g, "_"), data);
    }
    await new Promise((resolve) => Module.FS.syncfs(false, resolve));
    listFolder();
  }

  document.getElementById("choose").addEventListener("change", (e) => {
    addFiles(e.target.files).then(() => { e.target.value = ""; canvas.focus(); });
  });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dropping");
    if (e.dataTransfer && e.dataTransfer.files.length) addFiles(e.dataTransfer.files);
  });
  document.getElementById("restart").addEventListener("click", () => location.reload());

  window.Module = {
    canvas: canvas,
    onFolderChanged: listFolder,
    onEditorEnded: () => {
      document.getElementById("ended").hidden = false;
      document.getElementById("restart").focus();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
})();
