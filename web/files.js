// The player's files (high scores, settings) are kept by the browser across
// reloads: the folder the game keeps them in, platform::userDataFolder() under
// the page's HOME, lives in IndexedDB. It is read in before the game starts;
// every completed save writes it out again (platform/File.cpp).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/home/web_user/.local/share/korvane';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('korvane-player-files');
  FS.syncfs(true, function (error) {
    if (error)
      err('The saved high scores and settings could not be read: ' + error);
    removeRunDependency('korvane-player-files');
  });
});
