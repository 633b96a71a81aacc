// Page glue of the browser build, run inside game.js before the program starts. It knows the platform's
// conventions (where the per-user folder lives, what the program asks of the page), not the game.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  // The per-user folder ($HOME/.local/share/<name>) lives in the browser's IndexedDB: it is read back
  // before the program starts and written back after every change the program makes.
  var base = "/home/web_user/.local/share";
  FS.mkdirTree(base);
  FS.mount(IDBFS, {}, base);
  addRunDependency("user-storage");
  FS.syncfs(true, function (error) {
    if (error) console.warn("the saved files could not be read back from the browser's storage:", error);
    removeRunDependency("user-storage");
  });
});

(function () {
  // While the program runs, the browser's back button is its back request: a guard entry in the history
  // takes the step back, is counted for the program's next frame and is put back at once.
  var guarded = false;
  Module["backRequests"] = 0;
  Module["preRun"].push(function () {
    history.pushState({ backGuard: true }, "");
    guarded = true;
  });
  addEventListener("popstate", function () {
    if (!guarded) return;
    Module["backRequests"]++;
    history.pushState({ backGuard: true }, "");
  });
  // The program quit (its own quit, or back on its first screen): the tab goes back past the page.
  Module["onQuit"] = function () {
    if (!guarded) return;
    guarded = false;
    history.go(-2);
  };

  // Writes every change of one frame back in one go, after the program's frame has finished, so a
  // write and the rename that follows it travel together.
  var scheduled = false, running = false, again = false;
  Module["filesSynced"] = 0;
  function sync() {
    scheduled = false;
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) console.warn("saving to the browser's storage failed:", error);
      else Module["filesSynced"]++;
      if (again) { again = false; schedule(); }
    });
  }
  function schedule() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(sync, 0);
  }
  Module["persistFiles"] = schedule;
  // A tab being hidden or closed writes back what is pending.
  addEventListener("pagehide", function () { if (scheduled) sync(); });

  // Sound may start only after the first tap or key: every audio context made by the program is
  // resumed on each gesture until it runs.
  var contexts = [];
  ["AudioContext", "webkitAudioContext"].forEach(function (name) {
    var Original = window[name];
    if (typeof Original != "function") return;
    var Wrapped = function (options) {
      var context = new Original(options);
      contexts.push(context);
      return context;
    };
    Wrapped.prototype = Original.prototype;
    window[name] = Wrapped;
  });
  function unlock() {
    contexts.forEach(function (context) {
      if (context.state == "suspended") context.resume();
    });
  }
  ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (type) {
    addEventListener(type, unlock, { capture: true });
  });
  Module["audioContexts"] = contexts;

  // The insets of the notch and the rounded corners, in CSS pixels: 0 top, 1 right, 2 bottom, 3 left.
  var probe = null;
  Module["safeAreaInset"] = function (side) {
    if (!probe) {
      probe = document.createElement("div");
      probe.style.cssText = "position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;" +
        "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    return parseFloat([style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft][side]) || 0;
  };

  // What the program asks of the page that the browser answers later (the clipboard, the file chooser):
  // each request has a number, which the program polls until the answer is there (WebPage in
  // src/platform/app/web_page.h). States: 0 pending, 1 done, 2 refused, 3 cancelled.
  var requests = {}, nextRequest = 1;
  var PENDING = 0, DONE = 1, REFUSED = 2, CANCELLED = 3;
  Module["pageRequests"] = requests;
  function begin() {
    var id = nextRequest++;
    requests[id] = { state: PENDING, bytes: null };
    return id;
  }
  function answer(id, state, bytes) {
    var request = requests[id];
    if (request && request.state === PENDING) {
      request.state = state;
      request.bytes = bytes || null;
    }
  }
  Module["writeClipboard"] = function (text) {
    var id = begin();
    if (!navigator.clipboard || !navigator.clipboard.writeText) answer(id, REFUSED);
    else navigator.clipboard.writeText(text).then(function () { answer(id, DONE); }, function () { answer(id, REFUSED); });
    return id;
  };
  Module["readClipboard"] = function (maxChars) {
    var id = begin();
    if (!navigator.clipboard || !navigator.clipboard.readText) answer(id, REFUSED);
    else navigator.clipboard.readText().then(function (text) {
      // A text longer than any the program takes is cut just past its limit: it still reads as too long.
      if (text.length > maxChars + 1) text = text.slice(0, maxChars + 1);
      answer(id, DONE, new TextEncoder().encode(text));
    }, function () { answer(id, REFUSED); });
    return id;
  };
  Module["chooseFile"] = function (accept, maxBytes) {
    var id = begin();
    // Without a recent tap or key the browser shows no chooser, and nothing would ever answer.
    if (navigator.userActivation && !navigator.userActivation.isActive) {
      answer(id, REFUSED);
      return id;
    }
    var input = document.createElement("input");
    input.type = "file";
    input.accept = accept;
    input.style.display = "none";
    document.body.appendChild(input);
    function done(state, bytes) {
      answer(id, state, bytes);
      input.remove();
    }
    input.addEventListener("cancel", function () { done(CANCELLED); });
    input.addEventListener("change", function () {
      var file = input.files && input.files[0];
      if (!file) { done(CANCELLED); return; }
      // Only the first bytes past the limit are read: a larger file is refused without being read whole.
      file.slice(0, maxBytes + 1).arrayBuffer().then(function (buffer) { done(DONE, new Uint8Array(buffer)); },
                                                     function () { done(REFUSED); });
    });
    input.click();
    return id;
  };
  Module["download"] = function (name, type, bytes) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var anchor = document.createElement("a");
    anchor.href = url;
    anchor.download = name;
    anchor.style.display = "none";
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    // The browser has taken the file by then; the address is given back later, never while it reads.
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    return true;
  };
  // The program's visible controls (class, text, state, screen pixels), for checks that find what to press.
  Module["controls"] = function () {
    return JSON.parse(UTF8ToString(Module["_khv_page_controls"]()));
  };
  // How the program's fonts draw a text: glyphs, empty boxes among them, replacement marks among them.
  Module["textGlyphs"] = function (text) {
    var size = lengthBytesUTF8(text) + 1, buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    var answer = JSON.parse(UTF8ToString(Module["_khv_page_text_glyphs"](buffer)));
    _free(buffer);
    return answer;
  };

  // Frames the program has run, and when the first one ran (ms since the page began to load).
  Module["frames"] = 0;
  var request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (callback) {
    return request(function (time) {
      if (Module["frames"]++ == 0) Module["firstFrameAt"] = performance.now();
      callback(time);
    });
  };
})();
