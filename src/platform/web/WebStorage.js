// The data directory in the browser's storage (IndexedDB through emscripten's IDBFS): mounted
// and loaded before main runs, written back after every change (WebFileStore) and when the page
// goes away. Linked with --pre-js and -lidbfs.js.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/korvex';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('korvex-storage');
  FS.syncfs(true, function (err) {
    // Without storage (a private window may refuse it) the game still plays; the home screen
    // says that nothing can be saved once a save fails.
    if (err) console.warn('korvex: the saved profile could not be loaded:', err);
    removeRunDependency('korvex-storage');
  });

  var running = false;
  var again = false;
  Module['korvexWriteBack'] = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.warn('korvex: the profile could not be stored:', err);
      if (again) {
        again = false;
        Module['korvexWriteBack']();
      }
    });
  };
  window.addEventListener('pagehide', function () { Module['korvexWriteBack'](); });
});
