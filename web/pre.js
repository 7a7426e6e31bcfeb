// Runs inside the game's module before main: the working folder is kept in
// the browser's IndexedDB, and its saved files are read back before the game
// loads its profile.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/profile');
  FS.mount(IDBFS, {}, '/profile');
  FS.chdir('/profile');
  addRunDependency('profile');
  FS.syncfs(true, function(error) {
    if (error) {
      console.warn('bramblewick-run: cannot read the saved profile from the browser\'s storage (' + error +
                   '); this visit starts without it and saves nothing over it');
      // Storing this visit's files would replace the profile it could not read.
      Module['bbProfileUnread'] = true;
    }
    removeRunDependency('profile');
  });
});
