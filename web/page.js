// The page around the program: the canvas, the loading state and fatal errors.
var Module = {
  canvas: document.getElementById("canvas"),
  arguments: [],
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
