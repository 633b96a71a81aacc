// The page around the program: the canvas, the loading state and fatal errors.
// "?level=N" opens campaign level N (0-based) at once, as the program's --level does.
var pageArguments = (function () {
  var level = new URLSearchParams(location.search).get("level");
  return level !== null && /^[0-9]{1,4}$/.test(level) ? ["--level", level] : [];
})();
var Module = {
  canvas: document.getElementById("canvas"),
  arguments: pageArguments,
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  setStatus: function (text) {
    var status = document.getElementById("status");
    if (status) status.textContent = text;
  },
  monitorRunDependencies: function () {},
  onRuntimeInitialized: function () {
    var status = document.getElementById("status");
    if (status) status.remove();
    Module.canvas.focus();
  },
  onAbort: function (what) { console.error("the game stopped: " + what); }
};
