// The headless game under node sees the environment it was started in (HOME, TMPDIR,
// XDG_CONFIG_HOME, XDG_DATA_HOME), as the native program does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
