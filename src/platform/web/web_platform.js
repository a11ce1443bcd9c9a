// The page's side of the web platform (linked with --js-library): the
// canvas, and the handlers that pass its events to the platform object,
// whose address they carry back to the functions web_platform.cpp exports.
mergeInto(LibraryManager.library, {
  tess_install__deps: ['$TesselynScreen'],
  tess_install: function(self, keyName, keyCode) {
    const screen = TesselynScreen;
    const canvas = Module.canvas || document.getElementById('screen');
    const t = Module.tess = {
      // Desynchronized: a changed canvas goes to the screen without a frame
      // of the page's own (a pointer move cost the main thread a whole frame).
      self: self,
      canvas: canvas,
      ctx: canvas.getContext('2d', {alpha: false, desynchronized: true}),
      image: null,
      wake: null,
      audio: null,
      drawn: false,
      handlers: []
    };
    const wake = () => {
      const w = t.wake;
      t.wake = null;
      if (w) w();
    };
    t.wakeUp = wake;
    const on = (target, type, handler, capture = false) => {
      target.addEventListener(type, handler, capture);
      t.handlers.push([target, type, handler, capture]);
    };
    // Where the canvas is, asked again only once the page may have moved it.
    let rect = null;
    const moved = () => {
      rect = null;
    };
    const point = (e) => {
      const r = rect || (rect = canvas.getBoundingClientRect());
      const x = Math.floor((e.clientX - r.left) * screen.width / Math.max(r.width, 1));
      const y = Math.floor((e.clientY - r.top) * screen.height / Math.max(r.height, 1));
      return [Math.min(Math.max(x, 0), screen.width - 1), Math.min(Math.max(y, 0), screen.height - 1)];
    };
    // Browsers start sound only after a gesture on the page.
    const startAudio = () => {
      if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
      try {
        if (!t.audio) t.audio = new (window.AudioContext || window.webkitAudioContext)();
        if (t.audio.state === 'suspended') t.audio.resume();
      } catch (e) {
      }
    };
    // The buttons down now, from any pointer event: a second button's press
    // or release arrives as a move. A pen or a finger is the left button, or
    // the right one while the page's touch toggle says so.
    const buttons = (e) => e.pointerType === 'mouse' ? e.buttons & 3 : e.buttons & 1 ? t.touchButton : 0;
    t.touchButton = 1;
    const pointer = (e) => {
      const [x, y] = point(e);
      Module._tess_pointer(self, buttons(e) | (e.shiftKey ? 4 : 0), x, y);
      wake();
    };
    on(canvas, 'pointerdown', (e) => {
      moved();  // a press lands where the canvas is now, even mid-resize
      canvas.focus({preventScroll: true});
      startAudio();
      try {
        canvas.setPointerCapture(e.pointerId);
      } catch (err) {
      }
      e.preventDefault();
      pointer(e);
    });
    on(canvas, 'pointerup', pointer);
    on(canvas, 'pointermove', pointer);
    on(canvas, 'pointercancel', (e) => {
      const [x, y] = point(e);
      Module._tess_pointer(self, 0, x, y);
      wake();
    });
    // Keys typed after a click elsewhere on the page (a download link) reach
    // the editor again once the pointer is back on it.
    on(canvas, 'pointerenter', () => {
      if (document.activeElement !== canvas) canvas.focus({preventScroll: true});
    });
    on(canvas, 'contextmenu', (e) => e.preventDefault());
    on(window, 'resize', moved);
    on(document, 'scroll', moved, true);
    t.layout = new MutationObserver(moved);
    t.layout.observe(
        document.documentElement, {subtree: true, childList: true, attributes: true, characterData: true});
    // Keys the editor has no use for that people expect of the browser: Tab
    // moves on to the page's folder, the others reload, go back, find, print
    // and go full screen. (F5 is the editor's: it rotates the picture.)
    const browserKey = (e) => (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) ||
        ['F11', 'F12', 'BrowserBack', 'BrowserForward'].includes(e.key) ||
        ((e.ctrlKey || e.metaKey) && !e.altKey && ['r', 'f', 'p', 'R', 'F', 'P'].includes(e.key)) ||
        (e.altKey && (e.key === 'ArrowLeft' || e.key === 'ArrowRight'));
    // Ctrl+C, Ctrl+X and Ctrl+V come to the editor as the copy, cut and
    // paste events the browser fires for them, which reach the clipboard.
    const clipboardKey = (e) =>
        (e.ctrlKey || e.metaKey) && !e.altKey && ['c', 'x', 'v'].includes(e.key.toLowerCase());
    on(canvas, 'keydown', (e) => {
      if (browserKey(e) || clipboardKey(e)) return;
      startAudio();
      stringToUTF8(e.key || '', keyName, 32);
      stringToUTF8(e.code || '', keyCode, 32);
      const cp = e.key && e.key.length <= 2 ? e.key.codePointAt(0) : -1;
      const single = cp >= 0 && String.fromCodePoint(cp).length === e.key.length;
      if (Module._tess_key(self, single ? cp : -1, e.ctrlKey, e.altKey, e.metaKey, e.shiftKey)) {
        e.preventDefault();
        wake();
      }
    });
    // The editor takes the key at once: the browser runs the resumed C++ (a
    // microtask) before the event goes on to the window, where the text it
    // copied joins the event.
    const editorFocused = () => document.activeElement === canvas;
    const copyOrCut = (code) => (e) => {
      if (!editorFocused()) return;
      e.preventDefault();
      t.copied = null;
      Module._tess_clipboard_key(self, code);
      wake();
    };
    const copied = (e) => {
      if (t.copied !== null && t.copied !== undefined && e.clipboardData)
        e.clipboardData.setData('text/plain', t.copied);
      t.copied = null;
    };
    on(document, 'copy', copyOrCut(3), true);
    on(document, 'cut', copyOrCut(24), true);
    on(window, 'copy', copied);
    on(window, 'cut', copied);
    const pasted = (kind, bytes) => {
      if (!t.self) return;
      const at = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, at);
      Module._tess_paste(t.self, kind, at, bytes.length);
      _free(at);
      wake();
    };
    on(document, 'paste', (e) => {
      if (!editorFocused() || !e.clipboardData) return;
      e.preventDefault();
      const text = e.clipboardData.getData('text/plain');
      const picture = Array.from(e.clipboardData.files || []).find((f) => f.type.startsWith('image/'));
      if (picture && !/^\s*Tesselyn /.test(text))
        picture.arrayBuffer().then((b) => pasted(1, new Uint8Array(b)), () => pasted(0, new Uint8Array(0)));
      else
        pasted(0, new TextEncoder().encode(text));
    }, true);
    // The page's folder list and its disk buttons: types a Load or Save
    // entry holding the name (Latin-1 codes), and Enter if asked, when the
    // editor rests in its main loop with nothing half done. Returns the key
    // codes typed, or null when the editor is busy or ended.
    const keys = screen.keys;
    t.typeEntry = (command, codes, enter) => {
      if (!t.self) return null;
      const at = _malloc(codes.length + 1);
      HEAPU8.set(codes, at);
      const erased = Module._tess_type_entry(t.self, command, at, codes.length, enter ? 1 : 0);
      _free(at);
      if (erased < 0) return null;
      wake();
      return [command].concat(Array(erased).fill(keys.backspace), codes, enter ? [keys.enter] : []);
    };
    t.typeLoadEntry = (codes) => t.typeEntry(keys.load, codes, false);
    canvas.tabIndex = 0;
    canvas.focus();
  },

  tess_uninstall: function() {
    const t = Module.tess;
    if (!t) return;
    for (const h of t.handlers) h[0].removeEventListener(h[1], h[2], h[3]);
    t.layout.disconnect();
    t.handlers = [];
    t.self = 0;  // the page's list and drops now wait for a new start
  },

  // Returns at the next input event that reaches the platform (an
  // ASYNCIFY import: the C++ stack waits while the browser runs).
  tess_wait_event__deps: ['$Asyncify'],
  tess_wait_event: function() {
    return Asyncify.handleAsync(async () => {
      await new Promise((resolve) => {
        Module.tess.wake = resolve;
      });
    });
  },

  tess_put_box__deps: ['$TesselynScreen'],
  tess_put_box: function(rgba, x, y, w, h) {
    const t = Module.tess;
    const width = TesselynScreen.width, height = TesselynScreen.height;
    // A view of the wasm memory, renewed when the memory grows.
    if (!t.image || t.image.data.buffer !== HEAPU8.buffer)
      t.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    t.ctx.putImageData(t.image, 0, 0, x, y, w, h);
    if (!t.drawn) {
      t.drawn = true;
      if (window.performance && performance.mark) performance.mark('tesselyn-first-frame');
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  },

  // Latin-1 bytes are the first 256 code points.
  tess_set_title: function(text, length) {
    let title = '';
    for (let i = 0; i < length; ++i) title += String.fromCharCode(HEAPU8[text + i]);
    document.title = title;
  },

  // What the editor shows in words, one part a line, for the page.
  tess_tell_words: function(text, length) {
    let words = '';
    for (let i = 0; i < length; ++i) words += String.fromCharCode(HEAPU8[text + i]);
    if (Module.onEditorWords) Module.onEditorWords(words.split('\n').slice(0, -1));
  },

  tess_set_file_name: function(name, length) {
    let text = '';
    for (let i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[name + i]);
    if (Module.tess) Module.tess.fileName = text;
  },

  // The text for the copy event in progress, and where the browser takes
  // pictures, the text and a PNG of it through the Clipboard API.
  tess_put_clipboard__deps: ['$tesselynClipboardPng'],
  tess_put_clipboard: function(text, length) {
    const t = Module.tess;
    const s = UTF8ToString(text, length);
    t.copied = s;
    if (navigator.clipboard && navigator.clipboard.write && window.ClipboardItem) {
      const item = {'text/plain': new Blob([s], {type: 'text/plain'}), 'image/png': tesselynClipboardPng(s)};
      try {
        navigator.clipboard.write([new ClipboardItem(item)]).catch(() => {});
      } catch (e) {
      }
    }
    return 1;
  },

  // The clipboard's text form as a PNG of its cells, one pixel each.
  $tesselynClipboardPng: function(text) {
    return new Promise((resolve, reject) => {
      const lines = text.trim().split('\n');
      const size = /^Tesselyn (\d+) x (\d+)$/.exec(lines[0]);
      const levels = lines[lines.length - 1].split(' ');
      const canvas = document.createElement('canvas');
      canvas.width = +size[1];
      canvas.height = +size[2];
      const ctx = canvas.getContext('2d');
      const image = ctx.createImageData(canvas.width, canvas.height);
      for (let y = 0; y < canvas.height; ++y)
        for (let x = 0; x < canvas.width; ++x) {
          const c = lines[1 + y][x];
          if (c === '.') continue;
          const level = levels[parseInt(c, 16)];
          image.data.set(
              [0, 2, 4].map((k) => parseInt(level.substr(k, 2), 16)).concat([255]),
              (y * canvas.width + x) * 4);
        }
      ctx.putImageData(image, 0, 0);
      canvas.toBlob((blob) => blob ? resolve(blob) : reject(new Error('no PNG')), 'image/png');
    });
  },

  tess_tone: function(hertz, seconds) {
    const audio = Module.tess.audio;
    if (!audio || audio.state !== 'running') return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hertz;
    gain.gain.value = 0.05;
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + seconds);
  },
});
