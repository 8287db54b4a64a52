// The player's files are kept by the browser across reloads, in IndexedDB:
// the folders the game keeps them in under the page's HOME, the settings
// (SettingsFile::defaultPath) and the high scores (platform::userDataFolder,
// where the game runs). They are read in before the game starts; every
// completed save writes them out again (platform/File.cpp).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ['/home/web_user/.config/korvane', '/home/web_user/.local/share/korvane'].forEach(function (folder) {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  });
  addRunDependency('korvane-player-files');
  // One sync reads every IndexedDB-backed folder.
  FS.syncfs(true, function (error) {
    if (error)
      err('The saved high scores and settings could not be read: ' + error);
    removeRunDependency('korvane-player-files');
  });
});
