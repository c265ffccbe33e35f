// SPDX-License-Identifier: MIT
// For the page only (baize-web): drive C: goes to IndexedDB through the host, after every
// change of SCORES or HISTORY and with a synchronous localStorage mirror (docs/web.md). A
// program's fsync must not put its stack aside to wait for IndexedDB (as emscripten's own
// does with Asyncify): that would split a save across the page's tasks, and a page closed in
// between would keep neither the file nor its mirror. The file is in memory at once; the
// host's sync and mirror follow in the same task.
mergeInto(LibraryManager.library, {
  fd_sync: function(fd) {
    return 0;
  },
});
