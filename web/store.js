// The editor's folder as IndexedDB keeps it: one record per file, written
// one file at a time, so that tabs saving different files never undo each
// other's saves. The records are laid out as emscripten's IDBFS laid them
// out, so that folders kept by earlier versions of the page still open.
// Every operation on the store ends: with its result, an error, an abort or
// a time-out; one on a disk file waits as long as the browser asks the user.
"use strict";
window.TesselynStore = (function () {
  const DATABASE = "/tesselyn", TABLE = "FILE_DATA", VERSION = 21;
  const FOLDER = "/tesselyn/";
  const TEMPORARY = ".tesselyn-";
  const LIMIT_MS = 8000;
  const isFile = (mode) => (mode & 0o170000) === 0o100000;
  const listeners = [], diskListeners = [];
  // Folder files that stand for files on disk (File System Access handles):
  // read from and written to the disk instead of IndexedDB.
  const disk = new Map();
  // A browser that blocks cookies refuses the channel (and the store): the
  // page then goes on without telling other tabs.
  let channel = null;
  try {
    if (window.BroadcastChannel) channel = new BroadcastChannel("tesselyn-folder");
  } catch (e) {
  }

  // A file of the folder itself, by its full path; temporaries are never one.
  function folderFile(path) {
    if (!path.startsWith(FOLDER)) return false;
    const name = path.slice(FOLDER.length);
    return name !== "" && !name.includes("/") && !name.startsWith(TEMPORARY);
  }

  function changed() {
    for (const listener of listeners) listener();
  }
  if (channel) channel.onmessage = changed;

  function openDatabase() {
    return new Promise((resolve) => {
      const refused = (why) => resolve({db: null, why});
      let request;
      try {
        if (!window.indexedDB) return refused("this browser has no IndexedDB");
        request = indexedDB.open(DATABASE, VERSION);
      } catch (e) {
        return refused(e.message || String(e));
      }
      const timer = setTimeout(() => refused("IndexedDB did not answer"), LIMIT_MS);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(TABLE))
          db.createObjectStore(TABLE).createIndex("timestamp", "timestamp", {unique: false});
      };
      request.onsuccess = () => {
        clearTimeout(timer);
        const db = request.result;
        db.onversionchange = () => db.close();
        // Cleared with the site's data while the page is open: the next
        // transaction opens the store afresh.
        db.onclose = () => { closed = true; };
        resolve({db});
      };
      request.onerror = (e) => {
        clearTimeout(timer);
        e.preventDefault();
        refused(request.error ? request.error.message || request.error.name : "IndexedDB refused");
      };
    });
  }

  let opened = openDatabase(), closed = false;

  // One transaction: work(table) may return a request whose result is the
  // value. Resolves {ok, value} or {ok: false, error: name}. A store closed
  // under the page (its data cleared) is opened again once.
  async function transaction(mode, work) {
    let r = await attempt(mode, work);
    if (!r.ok && (closed || r.error === "InvalidStateError")) {
      closed = false;
      opened = openDatabase();
      r = await attempt(mode, work);
    }
    return r;
  }
  function attempt(mode, work) {
    return opened.then(({db}) => new Promise((resolve) => {
      if (!db) return resolve({ok: false, error: "Unavailable"});
      let done = false, tx = null, value;
      const finish = (result) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        resolve(result);
      };
      const timer = setTimeout(() => {
        try { if (tx) tx.abort(); } catch (e) {}
        finish({ok: false, error: "TimeoutError"});
      }, LIMIT_MS);
      try {
        tx = db.transaction([TABLE], mode);
        const request = work(tx.objectStore(TABLE));
        if (request) request.onsuccess = () => { value = request.result; };
      } catch (e) {
        return finish({ok: false, error: e.name || "Error"});
      }
      tx.oncomplete = () => finish({ok: true, value});
      tx.onabort = () => finish({ok: false, error: tx.error ? tx.error.name : "AbortError"});
    }));
  }

  // Temporaries that an earlier version of the page stored are no one's now.
  const ready = opened.then(async (state) => {
    if (state.db) {
      const keys = await transaction("readonly", (t) => t.getAllKeys());
      const stale = (keys.value || []).filter((k) => typeof k === "string" && k.startsWith(FOLDER + TEMPORARY));
      if (stale.length) await transaction("readwrite", (t) => { for (const k of stale) t.delete(k); });
    }
    return state;
  });

  async function readDisk(link) {
    if (link.fresh) {
      link.fresh = false;
      return null;
    }
    try {
      // No time limit on the disk: the browser may be asking the user.
      const file = await link.handle.getFile();
      return file ? new Uint8Array(await file.arrayBuffer()) : undefined;
    } catch (e) {
      return undefined;
    }
  }

  // A save to disk goes through a new file that takes the old one's place
  // only when closed; where that fails the old file is left as it was.
  async function writeDisk(link, bytes) {
    let writable = null;
    try {
      writable = await link.handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      return "written";
    } catch (e) {
      if (writable) writable.abort().catch(() => {});
      return e && e.name === "QuotaExceededError" ? "full" : "failed";
    }
  }

  return {
    // The folder file at path stands for this disk file from now on; a
    // fresh one (just chosen to save to) has nothing to read yet.
    link(path, handle, fresh = false) {
      disk.set(path, {handle, fresh});
    },
    linked: (path) => disk.has(path),
    // Resolves {kept: true} or {kept: false, why} once the store is open.
    ready: () => ready.then((s) => (s.db ? {kept: true} : {kept: false, why: s.why})),
    // Resolves the file's bytes, null when the store has none, or undefined
    // when the store cannot say.
    async get(path) {
      if (disk.has(path)) return readDisk(disk.get(path));
      const r = await transaction("readonly", (t) => t.get(path));
      if (!r.ok) return undefined;
      return r.value && isFile(r.value.mode) ? r.value.contents : null;
    },
    // Resolves "written", "memory" (no store: the page's memory holds it),
    // "full" or "failed". The old record stays whole unless this one is
    // written.
    async put(path, bytes) {
      if (disk.has(path)) {
        const result = await writeDisk(disk.get(path), bytes);
        if (result === "written") for (const listener of diskListeners) listener(path.slice(FOLDER.length));
        return result;
      }
      const {db} = await ready;
      if (!db) {
        changed();
        return "memory";
      }
      if (!folderFile(path)) return "written";
      const record = {timestamp: new Date(), mode: 0o100666, contents: bytes};
      const r = await transaction("readwrite", (t) => t.put(record, path));
      if (!r.ok) return r.error === "QuotaExceededError" ? "full" : "failed";
      changed();
      if (channel) channel.postMessage("changed");
      return "written";
    },
    // Resolves [[name, bytes]...] of the folder's files, or null without a
    // store.
    async files() {
      const {db} = await ready;
      if (!db) return null;
      const out = [];
      const r = await transaction("readonly", (t) => {
        const cursor = t.openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return;
          if (typeof c.key === "string" && folderFile(c.key) && c.value && isFile(c.value.mode))
            out.push([c.key.slice(FOLDER.length), c.value.contents]);
          c.continue();
        };
      });
      return r.ok ? out : [];
    },
    onChange(listener) {
      listeners.push(listener);
    },
    // Called with the name of each file written back to the disk.
    onDiskWrite(listener) {
      diskListeners.push(listener);
    },
    folder: FOLDER,
  };
})();
