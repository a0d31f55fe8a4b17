// The page around the game: the progress bar while the program and its data load, full screen
// on a tap, the notices when the game ends or cannot start, and `window.korvex`, through which
// a test or the console runs automation scripts (docs/automation.md):
//   korvex.run(scriptText, {dt: 1 / 60}) -> a promise of the lines the script printed; a
//   script that fails rejects with an Error carrying `code`, `lines` and `errors`.
//   korvex.ready -> a promise kept once the first frame is drawn.
//   korvex.stats() -> {frames, seconds, drawCalls}.
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var loader = document.getElementById('loader');
  var bar = document.getElementById('progress');
  var statusLine = document.getElementById('status');
  var notice = document.getElementById('notice');

  // Bytes of the program and of its data, as the build wrote them (files.json), so that the
  // bar moves with what has come in, compressed on the wire or not.
  var sizes = {wasm: 0, data: 0};
  var loaded = {wasm: 0, data: 0};
  var sizesKnown = fetch('files.json').then(function (r) { return r.ok ? r.json() : {}; })
    .then(function (s) { sizes.wasm = s.wasm || 0; sizes.data = s.data || 0; })
    .catch(function () {});

  function showProgress() {
    var total = sizes.wasm + sizes.data;
    var done = Math.min(loaded.wasm, sizes.wasm || loaded.wasm) +
               Math.min(loaded.data, sizes.data || loaded.data);
    var share = total > 0 ? Math.min(1, done / total) : 0;
    bar.style.width = (share * 100).toFixed(1) + '%';
    loader.setAttribute('aria-valuenow', String(Math.round(share * 100)));
  }

  function showNotice(text) {
    loader.hidden = true;
    notice.textContent = text;
    notice.hidden = false;
  }

  var readyResolve;
  var scripts = {};  // id -> {resolve, reject, lines, errors}
  var queued = [];   // runs asked for before the game started

  var korvex = window.korvex = {
    ready: new Promise(function (resolve) { readyResolve = resolve; }),
    firstFrameMs: null,  // performance.now() when the first frame was drawn
    lines: [],           // every line that scripts printed, in order
    run: function (text, options) {
      var dt = options && options.dt > 0 ? Number(options.dt) : 0;
      return new Promise(function (resolve, reject) {
        var start = function () {
          var id = Module.ccall('korvex_run_script', 'number', ['string', 'number'],
                                [String(text), dt]);
          if (!id) {
            reject(new Error('the game is not running'));
            return;
          }
          scripts[id] = {resolve: resolve, reject: reject, lines: [], errors: []};
        };
        if (korvex.firstFrameMs === null) queued.push(start); else start();
      });
    },
    stats: function () {
      if (korvex.firstFrameMs === null) return {frames: 0, seconds: 0, drawCalls: 0};
      var stat = function (i) { return Module.ccall('korvex_stat', 'number', ['number'], [i]); };
      return {frames: stat(0), seconds: stat(1), drawCalls: stat(2)};
    },
  };

  var Module = window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // The data file's progress: "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        loaded.data = Number(m[1]);
        if (!sizes.data) sizes.data = Number(m[2]);
        showProgress();
      }
    },
    // The program itself, streamed so that its bytes count on the bar.
    instantiateWasm: function (imports, done) {
      sizesKnown.then(function () { return fetch('korvex.wasm'); }).then(function (response) {
        if (!response.ok) throw new Error('korvex.wasm: ' + response.status);
        if (!response.body || !response.body.getReader) return response.arrayBuffer();
        var reader = response.body.getReader();
        var parts = [];
        var pump = function () {
          return reader.read().then(function (r) {
            if (r.done) {
              var bytes = new Uint8Array(loaded.wasm);
              var at = 0;
              parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
              return bytes.buffer;
            }
            parts.push(r.value);
            loaded.wasm += r.value.length;
            showProgress();
            return pump();
          });
        };
        return pump();
      }).then(function (bytes) {
        statusLine.textContent = 'Starting…';
        return WebAssembly.instantiate(bytes, imports);
      }).then(function (result) {
        done(result.instance, result.module);
      }).catch(function (e) {
        showNotice('Korvex could not load: ' + e.message);
      });
      return {};
    },
    onAbort: function (what) { showNotice('Korvex stopped: ' + what); },
    korvexFirstFrame: function () {
      korvex.firstFrameMs = performance.now();
      loader.hidden = true;
      readyResolve();
      queued.splice(0).forEach(function (start) { start(); });
    },
    korvexQuit: function () { showNotice('Korvex has ended. Reload the page to play again.'); },
    korvexFailed: function (message) { showNotice('Korvex cannot run here: ' + message); },
    korvexScriptLine: function (id, line, error) {
      var s = scripts[id];
      if (error) console.error(line); else console.log(line);
      if (!s) return;
      if (error) {
        s.errors.push(line);
      } else {
        s.lines.push(line);
        korvex.lines.push(line);
      }
    },
    korvexScriptEnded: function (id, code) {
      var s = scripts[id];
      delete scripts[id];
      if (!s) return;
      if (code === 0) {
        s.resolve(s.lines);
        return;
      }
      var e = new Error(s.errors.join('\n') || 'the script ended with exit code ' + code);
      e.code = code;
      e.lines = s.lines;
      e.errors = s.errors;
      s.reject(e);
    },
  };

  // A tap on a phone takes the game to full screen (a browser allows it only on a gesture).
  canvas.addEventListener('touchend', function () {
    var root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({navigationUI: 'hide'}).catch(function () {});
  });
  // The game takes the keyboard from the start.
  canvas.addEventListener('pointerdown', function () { canvas.focus({preventScroll: true}); });
  showProgress();
})();
