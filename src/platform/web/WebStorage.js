// The data directory in the browser's storage (IndexedDB through emscripten's IDBFS): mounted
// and loaded before main runs, written back after every change (WebFileStore) and when the page
// goes away. Linked with --pre-js and -lidbfs.js.
//
// A write to IndexedDB takes a moment to commit, and a page reloaded or closed meanwhile loses
// it. So each write-back first puts the whole directory (a few kilobytes) into localStorage,
// which keeps it at once, and clears that copy once IndexedDB has committed; a page that finds
// the copy at its start has lost a write and takes the copy as the newer profile.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/korvex';
  var journalKey = 'korvex-profile-journal';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  var mount = FS.lookupPath(dir).node.mount;
  // The names IndexedDB holds, once known: a write-back then puts every file of the directory
  // and deletes what has gone, in one transaction started at once (comparing the files' times
  // could miss a file written twice in one millisecond).
  var stored = null;
  var generation = 0;

  // One tab at a time keeps the profile: another tab of the page on it plays but saves nothing
  // (WebFileStore::Claim), as a second copy of the game on one data directory does.
  Module['korvexProfileHeld'] = true;
  if (navigator.locks && navigator.locks.request) {
    addRunDependency('korvex-profile-lock');
    navigator.locks.request('korvex-profile', {ifAvailable: true}, function (lock) {
      Module['korvexProfileHeld'] = !!lock;
      removeRunDependency('korvex-profile-lock');
      // Held for as long as the page lives.
      return lock ? new Promise(function () {}) : null;
    }).catch(function () { removeRunDependency('korvex-profile-lock'); });
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The directory as it is now into localStorage; false when it cannot be kept there.
  function writeJournal(local) {
    var files = {};
    Object.keys(local.entries).forEach(function (path) {
      var stat = FS.stat(path);
      files[path] = FS.isDir(stat.mode) ? {dir: true}
                                         : {data: toBase64(FS.readFile(path)), mode: stat.mode};
    });
    try {
      localStorage.setItem(journalKey, JSON.stringify({generation: ++generation, files: files}));
      return generation;
    } catch (e) {
      return 0;
    }
  }
  function clearJournal(written) {
    try {
      var journal = JSON.parse(localStorage.getItem(journalKey) || 'null');
      if (journal && journal.generation === written) localStorage.removeItem(journalKey);
    } catch (e) {
    }
  }
  // A write-back that a reload or a closed page cut short: the copy becomes the directory.
  function replayJournal() {
    var journal;
    try {
      journal = JSON.parse(localStorage.getItem(journalKey) || 'null');
    } catch (e) {
      journal = null;
    }
    if (!journal || !journal.files) return false;
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return;
      Object.keys(local.entries).sort().reverse().forEach(function (path) {
        if (journal.files[path]) return;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) FS.rmdir(path); else FS.unlink(path);
      });
    });
    Object.keys(journal.files).sort().forEach(function (path) {
      var f = journal.files[path];
      if (f.dir) {
        try { FS.mkdir(path); } catch (e) {}
      } else {
        FS.writeFile(path, fromBase64(f.data));
        FS.chmod(path, f.mode);
      }
    });
    return true;
  }

  addRunDependency('korvex-storage');
  FS.syncfs(true, function (err) {
    // Without storage (a private window may refuse it) the game still plays; the home screen
    // says that nothing can be saved once a save fails.
    if (err) {
      console.warn('korvex: the saved profile could not be loaded:', err);
    } else {
      IDBFS.getLocalSet(mount, function (e, local) { if (!e) stored = local.entries; });
      if (Module['korvexProfileHeld'] && replayJournal()) Module['korvexWriteBack']();
    }
    removeRunDependency('korvex-storage');
  });

  Module['korvexWriteBack'] = function () {
    // Another tab's profile is not this one's to overwrite.
    if (!Module['korvexProfileHeld']) return;
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) {
        console.warn('korvex: the profile could not be read for storing:', err);
        return;
      }
      var written = writeJournal(local);
      var db = IDBFS.dbs[mount.mountpoint];
      if (!db || !stored) {
        FS.syncfs(false, function (e) {
          if (e) console.warn('korvex: the profile could not be stored:', e);
          else clearJournal(written);
        });
        return;
      }
      var transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        console.warn('korvex: the profile could not be stored:', e);
        return;
      }
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      // Directories before the files in them; what has gone, files before their directories.
      Object.keys(local.entries).sort().forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (e, entry) { if (!e) store.put(entry, path); });
      });
      Object.keys(stored).sort().reverse().forEach(function (path) {
        if (!local.entries[path]) store.delete(path);
      });
      stored = local.entries;
      transaction.oncomplete = function () { clearJournal(written); };
      transaction.onerror = function (e) {
        console.warn('korvex: the profile could not be stored:', transaction.error);
        stored = null;  // the next write-back compares with what is really there
        e.preventDefault();
      };
    });
  };
  window.addEventListener('pagehide', function () { Module['korvexWriteBack'](); });
});
