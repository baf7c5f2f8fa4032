// The browser build's saves. The settings file lives in the in-memory file system under /data, which
// the page mounts as IDBFS (IndexedDB). SQLite syncs the file at every commit; that sync is where the
// page writes the folder through to IndexedDB (Module.rotorSaveSoon in index.html).
mergeInto(LibraryManager.library, {
  fd_sync: function(fd) {
    if (Module['rotorSaveSoon']) Module['rotorSaveSoon']();
    return 0;
  },
});
