// The page glue of the browser build, linked into flumo.js ahead of the runtime. It owns what the
// engine asks of the page (engine/backend/web/web_page.h): the data folder on the browser's
// storage (IndexedDB), the game's files that come after its first frame, the text field a
// phone's keyboard types into, the back button, fetch() for HTTP, the log on the console, and
// what the page shows when the game ends.
Module.flumoPage = (function () {
  const layout = Module.flumoLayout || { frameWidth: 720, frameHeight: 1280 };
  const field = document.getElementById('text-field');
  const typed = [];
  let backs = 0;
  let hidden = false;
  let blurred = false;
  let syncing = false;
  let syncAgain = false;
  let syncsDone = 0;

  if (field) {
    field.addEventListener('input', function () {
      // Whole code points, short enough for the engine's buffer.
      const text = Array.from(field.value);
      for (let i = 0; i < text.length; i += 48) typed.push(text.slice(i, i + 48).join(''));
      field.value = '';
    });
  }

  // The back button: one extra history entry, put back after each press (browsers let a page
  // add one only after the player touched it).
  let armed = false;
  function armBack() {
    if (armed) return;
    armed = true;
    history.pushState({ flumo: true }, '');
  }
  window.addEventListener('pointerdown', armBack, { once: true });
  window.addEventListener('keydown', armBack, { once: true });
  window.addEventListener('popstate', function () {
    if (!armed) return;
    backs++;
    history.pushState({ flumo: true }, '');
  });
  // Browsers start audio only after a gesture, and a touch counts only when it ends (touchstart is
  // no activation), so the runtime's own resume on touchstart fails on phones: resume on every
  // gesture until the audio runs.
  function unlockAudio() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }
  for (const kind of ['touchend', 'pointerup', 'mousedown', 'keydown']) window.addEventListener(kind, unlockAudio, true);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) hidden = true;
  });
  // The page's own text field taking the keyboard is no loss of focus: only the window's blur.
  window.addEventListener('blur', function () { blurred = true; });

  // The files that come after the first frame (scripts/web.sh lists them in config.js: the rest
  // of this page's picture bucket and the music). Each is in the file system from the start, its
  // size known; its bytes come from a download started at the first frame, or, when the game
  // reads it before that download is done, from a request made there and then (the read waits).
  // A file that is not there yet is not "ready": the game's music waits for it instead.
  const late = {};
  let lateArrived = 0;
  function fetchNow(url) {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url, false);
    xhr.overrideMimeType('text/plain; charset=x-user-defined');  // bytes, as a synchronous request allows
    xhr.send(null);
    if (xhr.status !== 200) {
      console.warn('FLUMO: ' + url + ': HTTP ' + xhr.status);
      throw new FS.ErrnoError(29);  // EIO: the reader sees a failed read
    }
    const text = xhr.responseText;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }
  function addLateFile(name, size) {
    const path = '/assets/' + name;
    const slash = path.lastIndexOf('/');
    FS.mkdirTree(path.slice(0, slash));
    const node = FS.createFile(path.slice(0, slash), path.slice(slash + 1), {}, true, false);
    const file = { url: 'assets/' + name, bytes: null, fetchedNow: false };
    Object.defineProperties(node, {
      contents: {
        get: function () {
          if (!file.bytes) {
            file.bytes = fetchNow(file.url);
            file.fetchedNow = true;
            lateArrived++;
          }
          return file.bytes;
        },
        set: function () {},
      },
      usedBytes: { get: function () { return file.bytes ? file.bytes.length : size; }, set: function () {} },
    });
    late[path] = file;
  }
  function downloadLateFiles(names) {
    let next = 0;
    function one() {
      if (next >= names.length) return Promise.resolve();
      const file = late['/assets/' + names[next++]];
      return window.fetch(file.url).then(function (r) {
        if (!r.ok) throw new Error(file.url + ': HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (buf) {
        if (!file.bytes) {
          file.bytes = new Uint8Array(buf);
          lateArrived++;
        }
      }).catch(function (e) {
        console.warn('FLUMO: ' + e.message + ' (read when the game needs it)');
      }).then(one);
    }
    // A few at a time, in the listed order.
    return Promise.all([one(), one(), one(), one()]);
  }

  function deliver(id, status, bytes, error) {
    const n = bytes ? bytes.length : 0;
    const body = Module._malloc(n + 1);
    if (n) HEAPU8.set(bytes, body);
    const errorLength = lengthBytesUTF8(error) + 1;
    const errorText = Module._malloc(errorLength);
    stringToUTF8(error, errorText, errorLength);
    Module._flumo_http_done(id, status, body, n, errorText);
    Module._free(body);
    Module._free(errorText);
  }

  return {
    frameWidth: layout.frameWidth,
    frameHeight: layout.frameHeight,
    firstFrameAt: 0,
    storageSyncs: function () { return syncsDone; },
    storageIdle: function () { return !syncing && !syncAgain; },
    audioState: function () {
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      return audio ? audio.state : 'none';
    },

    takeTypedText: function () { return typed.length ? typed.shift() : null; },
    textFieldFocused: function () { return !!field && document.activeElement === field; },
    setTextFieldActive: function (on) {
      if (!field) return;
      if (on) {
        field.focus({ preventScroll: true });
      } else {
        field.blur();
      }
    },
    takeBackPresses: function () { const n = backs; backs = 0; return n; },
    takeHidden: function () { const h = hidden; hidden = false; return h; },
    takeBlurred: function () { const b = blurred; blurred = false; return b; },
    canvasSized: function (w, h) { if (Module.flumoCanvasSized) Module.flumoCanvasSized(w, h); },
    frameShown: function () {
      if (this.firstFrameAt) return;
      this.firstFrameAt = performance.now();
      if (Module.flumoFirstFrame) Module.flumoFirstFrame();
      // A test may hold the downloads back to see the game read files that are not there yet.
      if (!layout.holdLateFiles) this.fetchLateFiles();
    },

    addLateFiles: function () { for (const f of layout.lateFiles || []) addLateFile(f[0], f[1]); },
    fetchLateFiles: function () {
      if (this.lateFetching) return this.lateFetching;
      this.lateFetching = downloadLateFiles((layout.lateFiles || []).map(function (f) { return f[0]; }));
      return this.lateFetching;
    },
    fileReady: function (path) { const f = late[path]; return !f || !!f.bytes; },
    lateFilesArrived: function () { return lateArrived; },
    lateFilesReadAtOnce: function () {
      return Object.keys(late).filter(function (p) { return late[p].fetchedNow; }).sort();
    },

    // One sync at a time; a save during a sync is written by another right after it. Each sync
    // is one IndexedDB transaction, so a reload in the middle keeps the state before it.
    syncStorage: function () {
      if (syncing) {
        syncAgain = true;
        return;
      }
      syncing = true;
      const self = this;
      FS.syncfs(false, function (err) {
        syncing = false;
        syncsDone++;
        if (err) console.error('FLUMO: the browser storage refused the data folder: ' + err);
        if (syncAgain) {
          syncAgain = false;
          self.syncStorage();
        }
      });
    },

    gameEnded: function () { if (Module.flumoEnded) Module.flumoEnded(); },

    // As the desktop client: http and https only, no redirects, a limit on the whole exchange
    // and on the answer's size; no cookies sent.
    fetch: function (id, method, url, headers, body, timeoutMs, maxBody) {
      let parsed = null;
      try { parsed = new URL(url); } catch (e) { parsed = null; }
      if (!parsed || (parsed.protocol !== 'http:' && parsed.protocol !== 'https:')) {
        setTimeout(function () { deliver(id, 0, null, 'not an http or https URL'); }, 0);
        return;
      }
      const h = new Headers();
      for (const line of headers.split('\n')) {
        const colon = line.indexOf(':');
        if (colon > 0) h.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
      }
      const abort = new AbortController();
      const timer = setTimeout(function () { abort.abort(); }, timeoutMs);
      window.fetch(url, {
        method: method, headers: h, body: method === 'POST' ? body : undefined,
        redirect: 'error', credentials: 'omit', signal: abort.signal,
      }).then(function (r) {
        return r.arrayBuffer().then(function (buf) {
          if (buf.byteLength > maxBody) throw new Error('answer too large');
          deliver(id, r.status, new Uint8Array(buf), '');
        });
      }).catch(function (e) {
        deliver(id, 0, null, e && e.name === 'AbortError' ? 'timed out' : String((e && e.message) || e));
      }).finally(function () { clearTimeout(timer); });
    },
  };
})();

// The engine's log: "[E]" lines are console errors, "[W]" warnings, the rest plain lines.
Module.print = function (line) { console.log(line); };
Module.printErr = function (line) {
  if (line.startsWith('[E]')) {
    console.error(line);
  } else if (line.startsWith('[W]')) {
    console.warn(line);
  } else {
    console.log(line);
  }
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const settings = (Module.flumoLayout && Module.flumoLayout.env) || {};
  for (const name in settings) ENV[name] = settings[name];
  // The data folder lives in IndexedDB; the game starts once it has been read back.
  Module.flumoPage.addLateFiles();
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('flumo-storage');
  FS.syncfs(true, function (err) {
    if (err) console.error('FLUMO: the browser storage could not be read: ' + err);
    removeRunDependency('flumo-storage');
  });
});
