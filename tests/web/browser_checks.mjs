// End-to-end checks of the browser version in headless Chromium (tools/web_test.sh serves the page and
// runs this). Each check opens its own browser context, so each starts as a first visit with empty
// storage. Prints one line per check and the page's figures; exits 1 when a check failed.
import fs from "node:fs";
import path from "node:path";

const { chromium } = await import(path.join(process.env.NODE_PATH, "playwright-core/index.mjs"));
const URL_BASE = process.env.KHV_WEB_URL;
const DATA_DIR = "/home/web_user/.local/share/khvostoboi";
// Where the first yard's cat rests in a 1280x720 view, and a pull that wins the yard with one shot.
const CAT = { x: 280, y: 471 };
const PULL = { x: -100, y: 45 };
// The counters of the round's top bar ("Cats: 4 • Dogs: 2") at 1280x720.
const COUNTERS = { x: 600, y: 34, width: 210, height: 40 };

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  // The strict sound policy of a browser the player has not used on this site before.
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=document-user-activation-required"],
});
const figures = {};
// KHV_WEB_SHOTS=DIR keeps the screenshots the checks look at, to be looked at by a person too.
const SHOTS = process.env.KHV_WEB_SHOTS;
async function keep(page, name) {
  if (SHOTS) {
    fs.mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SHOTS, name + ".png") });
  }
}
const failures = [];

// A context and page that collect console errors and uncaught exceptions.
async function open({ locale = "ru-RU", viewport = { width: 1280, height: 720 }, touch = false, scale = 1 } = {}) {
  const context = await browser.newContext({
    locale, viewport, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch, acceptDownloads: true,
  });
  const page = await context.newPage();
  page.errors = [];
  page.on("console", (m) => { if (m.type() === "error") page.errors.push(m.text()); });
  page.on("pageerror", (e) => page.errors.push(String(e)));
  return { context, page };
}

async function waitInteractive(page, timeout = 30000) {
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.interactiveAt > 0, null, { timeout });
}

// Pixel statistics of a screenshot (decoded by the browser itself): distinct colours (4 bits a channel)
// and, against a second screenshot, the share of pixels that differ by more than a little.
const helper = await (await browser.newContext()).newPage();
async function pixels(png, other = null, region = null) {
  return helper.evaluate(async ({ a, b, region }) => {
    const decode = async (b64) => {
      const blob = await (await fetch("data:image/png;base64," + b64)).blob();
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      const r = region || { x: 0, y: 0, width: bitmap.width, height: bitmap.height };
      return g.getImageData(r.x, r.y, r.width, r.height).data;
    };
    const pa = await decode(a);
    const colours = new Set();
    for (let i = 0; i < pa.length; i += 4) colours.add((pa[i] >> 4) << 8 | (pa[i + 1] >> 4) << 4 | pa[i + 2] >> 4);
    let changed = 0;
    if (b) {
      const pb = await decode(b);
      for (let i = 0; i < pa.length; i += 4) {
        const d = Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
        if (d > 24) changed++;
      }
    }
    return { colours: colours.size, changed: changed / (pa.length / 4) };
  }, { a: png.toString("base64"), b: other ? other.toString("base64") : null, region });
}

// The program's visible controls (Module.controls(): class, text, state, rect and visible part in screen
// pixels) and presses on them by their text, as a player would find them.
async function controls(page) {
  return page.evaluate(() => Module.controls());
}
function shown(entry) {
  return entry.visible[2] > 0 && entry.visible[3] > 0;
}
async function waitForControl(page, test, what, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const found = (await controls(page)).filter((e) => shown(e) && test(e));
    if (found.length) return found;
    if (Date.now() > until) throw new Error("nothing on screen shows " + what);
    await page.waitForTimeout(100);
  }
}
// Clicks the one visible control showing `text` (the control itself, or the label inside a button).
async function press(page, text) {
  const found = await waitForControl(page, (e) => e.text === text && !e.disabled, `"${text}"`);
  expect(found.length === 1, `${found.length} controls show "${text}"`);
  const [x, y, w, h] = found[0].visible;
  const ratio = await page.evaluate(() => devicePixelRatio);
  await page.mouse.click((x + w / 2) / ratio, (y + h / 2) / ratio);
}
// Types `text` as keyboards of its scripts do, one key per character that produces it (the keypress
// that the program's text input reads), where playwright's own typing would insert foreign characters
// without keys.
async function typeOnLayout(page, text) {
  const cdp = await page.context().newCDPSession(page);
  for (const ch of text) {
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", text: ch, unmodifiedText: ch, key: ch });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch });
  }
  await cdp.detach();
}
async function waitForText(page, text, timeout) {
  return waitForControl(page, (e) => e.text === text, `"${text}"`, timeout);
}

// KHV_WEB_ONLY=PATTERN runs only the checks whose names match it (while working on one).
const ONLY = process.env.KHV_WEB_ONLY ? new RegExp(process.env.KHV_WEB_ONLY) : null;
async function check(name, body) {
  if (ONLY && !ONLY.test(name)) return;
  try {
    await body();
    console.log(`ok    ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL  ${name}\n      ${String(error && error.stack || error).split("\n").join("\n      ")}`);
  }
}

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// Frame times (requestAnimationFrame deltas, ms) over `count` frames of the page.
async function frameTimes(page, count) {
  return page.evaluate((count) => new Promise((resolve) => {
    const deltas = [];
    let last = null;
    const tick = (t) => {
      if (last !== null) deltas.push(t - last);
      last = t;
      if (deltas.length < count) requestAnimationFrame(tick); else resolve(deltas);
    };
    requestAnimationFrame(tick);
  }), count);
}

async function mouseDrag(page, from, to, seconds) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  const steps = Math.max(2, Math.round(seconds * 60));
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    await page.waitForTimeout(1000 / 60);
  }
  await page.mouse.up();
}

// Two fingers from `from` to `to` (arrays of two points) over `seconds`.
async function pinch(page, from, to, seconds) {
  const cdp = await page.context().newCDPSession(page);
  const points = (t) => from.map((f, i) => ({
    x: f.x + (to[i].x - f.x) * t, y: f.y + (to[i].y - f.y) * t, id: i + 1, radiusX: 4, radiusY: 4, force: 1,
  }));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(0) });
  const steps = Math.max(2, Math.round(seconds * 60));
  for (let i = 1; i <= steps; i++) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(i / steps) });
    await page.waitForTimeout(1000 / 60);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function touchDrag(page, from, to, seconds) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  const steps = Math.max(2, Math.round(seconds * 60));
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
    await page.waitForTimeout(1000 / 60);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

await check("a first visit shows the splash, then the home page, with no console error", async () => {
  const { context, page } = await open();
  await page.goto(URL_BASE);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.frames >= 3, null, { timeout: 30000 });
  const splash = await page.screenshot();
  await waitInteractive(page);
  figures.web_first_interactive_ms = await page.evaluate(() => Module.interactiveAt);
  await page.waitForTimeout(1000);
  const home = await page.screenshot();
  if (SHOTS) fs.writeFileSync(path.join(SHOTS, "splash.png"), splash);
  await keep(page, "home");
  const a = await pixels(splash), b = await pixels(home, splash);
  expect(a.colours >= 16, `the splash frame is blank (${a.colours} colours)`);
  expect(b.colours >= 16, `the home page is blank (${b.colours} colours)`);
  expect(b.changed > 0.2, `the home page looks like the splash (${(b.changed * 100).toFixed(1)}% of pixels differ)`);
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await check("the first visit speaks the browser's language", async () => {
  for (const [locale, title] of [["ru-RU", "Хвостобой"], ["de-DE", "Schweifschlacht"], ["en-US", "Tail Brawl"]]) {
    const { context, page } = await open({ locale });
    await page.goto(URL_BASE);
    await waitInteractive(page);
    await keep(page, "first_visit_" + locale);
    const shown = await page.title();
    expect(shown === title, `${locale}: the title is "${shown}", not "${title}"`);
    await context.close();
  }
});

await check("a mouse drag launches the cat and wins the first yard; the win survives a reload", async () => {
  const { context, page } = await open();
  await page.goto(URL_BASE + "?level=0");
  await waitInteractive(page);
  await page.waitForTimeout(500);
  const before = await page.screenshot({ clip: COUNTERS });
  await page.waitForTimeout(1000);
  const still = await page.screenshot({ clip: COUNTERS });
  expect((await pixels(still, before)).changed === 0, "the round's counters change with nobody playing");
  const synced = await page.evaluate(() => Module.filesSynced);
  // Where each frame's time goes: the program logs its own phases (Module.frameLog).
  await page.evaluate(() => { Module.frameLog = []; });
  await mouseDrag(page, CAT, { x: CAT.x + PULL.x, y: CAT.y + PULL.y }, 0.3);
  // The flight and the win: the page's frame times over 600 frames of the round.
  const deltas = await frameTimes(page, 600);
  deltas.sort((x, y) => x - y);
  figures.web_round_p99_ms = deltas[Math.floor(deltas.length * 0.99)];
  const log = await page.evaluate(() => { const l = Module.frameLog; Module.frameLog = null; return l; });
  const p99 = (values) => values.sort((x, y) => x - y)[Math.floor(values.length * 0.99)];
  const median = (values) => values.sort((x, y) => x - y)[Math.floor(values.length / 2)];
  // The program's own work in a frame (events, physics, mesh, SDL's queue and the GL calls); the rest of
  // a frame is the browser's drawing of those calls (SwiftShader here) and its compositing.
  figures.web_round_work_p99_ms = p99(log.map((f) => f.events + f.begin + f.build + f.render + f.end + f.present));
  figures.web_round_triangles = median(log.filter((f) => f.drawn).map((f) => f.triangles));
  // The share of each drawn frame's triangles shown from the kept still part.
  figures.web_round_kept_share = median(log.filter((f) => f.drawn).map((f) => f.kept / Math.max(1, f.triangles)));
  await keep(page, "mouse_won");
  const after = await page.screenshot({ clip: COUNTERS });
  expect((await pixels(after, before)).changed > 0.01, "the counters did not change: no cat was launched");
  const saved = await page.evaluate((dir) => FS.readFile(dir + "/profile.json", { encoding: "utf8" }), DATA_DIR);
  expect(JSON.parse(saved).results.first_throw, "the profile records no win of the first yard: " + saved);
  // The page writes its files back to IndexedDB on its own; the reload below tells whether it did.
  await page.waitForFunction((n) => Module.filesSynced > n, synced, { timeout: 10000 }).catch(() => {});
  await page.reload();
  await waitInteractive(page);
  await keep(page, "mouse_reloaded");
  const back = await page.evaluate((dir) => {
    try { return FS.readFile(dir + "/profile.json", { encoding: "utf8" }); } catch (e) { return null; }
  }, DATA_DIR);
  expect(back !== null, "after a reload there is no profile file");
  const result = JSON.parse(back).results.first_throw;
  expect(result && result.stars >= 1, "after a reload the profile has lost the win: " + back);
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await check("a touch drag on a phone-sized screen launches the cat", async () => {
  const { context, page } = await open({ viewport: { width: 640, height: 360 }, touch: true, scale: 2 });
  await page.goto(URL_BASE + "?level=0");
  await waitInteractive(page);
  await keep(page, "touch_before");
  expect(await page.evaluate(() => matchMedia("(pointer: coarse)").matches), "the phone's pointer is not coarse");
  await page.waitForTimeout(500);
  const clip = { x: COUNTERS.x / 2, y: COUNTERS.y / 2, width: COUNTERS.width / 2, height: COUNTERS.height / 2 };
  const before = await page.screenshot({ clip });
  await page.waitForTimeout(1000);
  expect((await pixels(await page.screenshot({ clip }), before)).changed === 0, "the counters change with nobody playing");
  await touchDrag(page, { x: CAT.x / 2, y: CAT.y / 2 }, { x: (CAT.x + PULL.x) / 2, y: (CAT.y + PULL.y) / 2 }, 0.3);
  await page.waitForTimeout(2500);
  await keep(page, "touch_launched");
  const after = await page.screenshot({ clip });
  expect((await pixels(after, before)).changed > 0.01, "the counters did not change: no cat was launched");
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await check("a pinch on a phone zooms the round", async () => {
  const { context, page } = await open({ viewport: { width: 640, height: 360 }, touch: true, scale: 2 });
  await page.goto(URL_BASE + "?level=0");
  await waitInteractive(page);
  await page.waitForTimeout(500);
  const a = await page.screenshot();
  await page.waitForTimeout(700);
  const b = await page.screenshot();
  await pinch(page, [{ x: 290, y: 180 }, { x: 350, y: 180 }], [{ x: 170, y: 180 }, { x: 470, y: 180 }], 0.4);
  await page.waitForTimeout(700);
  await keep(page, "pinched");
  const c = await page.screenshot();
  const idle = (await pixels(b, a)).changed, zoomed = (await pixels(c, b)).changed;
  expect(zoomed > 0.15 && zoomed > 3 * idle,
    `the view barely changed: ${(zoomed * 100).toFixed(1)}% of pixels after the pinch, ${(idle * 100).toFixed(1)}% without`);
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await check("the browser's back button is the game's back request and keeps the page", async () => {
  const { context, page } = await open();
  await page.goto(URL_BASE + "?level=0");
  await waitInteractive(page);
  await page.waitForTimeout(500);
  const a = await page.screenshot();
  await page.goBack();
  await page.waitForTimeout(1000);
  await keep(page, "went_back");
  const b = await page.screenshot();
  expect(page.url().startsWith(URL_BASE), `the tab left the page for ${page.url()}`);
  const frames = await page.evaluate(() => Module.frames);
  await page.waitForTimeout(300);
  expect(await page.evaluate(() => Module.frames) > frames, "the program stopped after back");
  expect((await pixels(b, a)).changed > 0.1, "back changed nothing on the screen");
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

// The editor's exchange in the browser: the code through the async clipboard, the file as a download
// and back through the page's file input, bounded like the desktop's reader.
const COPIED = "Код скопирован. Отправь его другу в сообщении.";
const COPY_REFUSED = "Браузер не дал скопировать код. Сохрани уровень в файл и отправь его.";
const PASTE_REFUSED = "Браузер не дал прочитать буфер обмена. Открой уровень из файла.";
const BAD_FILE = "Не удалось открыть уровень. Файл отсутствует или содержит ошибки.";
const MAX_FILE_BYTES = 131072;
async function openExchange(page) {
  await page.goto(URL_BASE);
  await waitInteractive(page);
  await press(page, "Редактор");
  await press(page, "Обмен");
  await waitForText(page, "Обмен уровнями");
}
// Opens a file through the exchange dialog's "Открыть файл", as the player picks it in the browser.
async function openFile(page, file) {
  const chooser = page.waitForEvent("filechooser", { timeout: 30000 });
  await press(page, "Открыть файл");
  await (await chooser).setFiles(file);
}

await check("the editor's exchange copies the code, downloads the file and opens files within the limit", async () => {
  const { context, page } = await open();
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: URL_BASE });
  await openExchange(page);
  await press(page, "Копировать код");
  await waitForText(page, COPIED);
  const code = (await controls(page)).find((e) => e.class === "TextEdit").text;
  expect(code.startsWith("KHB1:"), "the code field holds no code: " + code.slice(0, 40));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  expect(copied === code, "the clipboard holds something else than the code: " + copied.slice(0, 40));

  const download = page.waitForEvent("download", { timeout: 30000 });
  await press(page, "Сохранить файл");
  const file = await download;
  await waitForText(page, "Файл готов. Отправь его другу.");
  expect(file.suggestedFilename() === "level.khblevel", "the download is named " + file.suggestedFilename());
  const saved = fs.readFileSync(await file.path(), "utf8");
  const doc = JSON.parse(saved);
  expect(doc.format === "khvostoboi-level" && doc.version === 1 && Object.keys(doc).length === 3,
    "the downloaded file is no exchange document: " + saved.slice(0, 80));
  expect(Buffer.from(code.slice(5), "base64").toString("utf8") === saved, "the file and the code hold other documents");

  // A friend's file comes back in through the file input; one byte over the limit is refused unread.
  const folder = fs.mkdtempSync("/tmp/khv-web-exchange-");
  doc.level.title = "Двор из файла";
  const friend = JSON.stringify(doc);
  const padded = (bytes) => friend + " ".repeat(bytes - Buffer.byteLength(friend));
  const files = { friend: friend, limit: padded(MAX_FILE_BYTES), over: padded(MAX_FILE_BYTES + 1) };
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name + ".khblevel"), text);
  await press(page, "Импортировать");
  await openFile(page, path.join(folder, "over.khblevel"));
  await waitForText(page, BAD_FILE);
  await openFile(page, path.join(folder, "limit.khblevel"));
  await waitForControl(page, (e) => e.text.startsWith("Двор из файла · собак: "), "the summary of the file at the limit");
  await openFile(page, path.join(folder, "friend.khblevel"));
  await waitForControl(page, (e) => e.text.startsWith("Двор из файла · собак: "), "the summary of the opened file");
  await press(page, "Добавить в мои уровни");
  await waitForControl(page, (e) => e.class === "LineEdit" && e.text === "Двор из файла", "the imported level as the draft");
  const library = await page.evaluate((dir) => FS.readdir(dir + "/levels").filter((n) => n !== "." && n !== "..")
    .map((n) => FS.readFile(dir + "/levels/" + n, { encoding: "utf8" })), DATA_DIR);
  expect(library.some((t) => t.includes("Двор из файла")), "the library holds no imported level");

  // A code put on the clipboard elsewhere is pasted in.
  await press(page, "Обмен");
  await press(page, "Импортировать");
  await page.evaluate((c) => navigator.clipboard.writeText(c), code);
  await press(page, "Вставить код");
  await waitForControl(page, (e) => e.text.startsWith("Первый двор · собак: "), "the summary of the pasted code");
  fs.rmSync(folder, { recursive: true, force: true });
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await check("a browser that refuses the clipboard gets a clear word in the exchange dialog", async () => {
  const { context, page } = await open();
  // The player said no to the clipboard in this browser (the context's own permissions, not the browser's).
  const cdp = await context.newCDPSession(page);
  const { targetInfo } = await cdp.send("Target.getTargetInfo");
  const origin = new URL(URL_BASE).origin;
  for (const name of ["clipboard-read", "clipboard-write"]) {
    await cdp.send("Browser.setPermission",
      { permission: { name }, setting: "denied", origin, browserContextId: targetInfo.browserContextId });
  }
  await openExchange(page);
  await press(page, "Копировать код");
  await waitForText(page, COPY_REFUSED);
  await press(page, "Импортировать");
  await press(page, "Вставить код");
  await waitForText(page, PASTE_REFUSED);
  await keep(page, "clipboard_refused");
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await check("a title typed in scripts the page's fonts leave out shows replacement marks, never empty boxes", async () => {
  const { context, page } = await open();
  await page.goto(URL_BASE);
  await waitInteractive(page);
  await press(page, "Редактор");
  // Letters of the fonts' scripts that no text of the game uses are kept; other scripts are not.
  const kept = "Łódź Ærø Ελλάδα Україна";
  const missing = ["ไทย", "ქართ"];
  const title = kept + " " + missing.join(" ");
  await press(page, "Первый двор");
  await page.keyboard.press("Control+A");
  await typeOnLayout(page, title);
  await waitForControl(page, (e) => e.class === "LineEdit" && e.text === title, "the typed title");
  await keep(page, "typed_title");
  const drawn = await page.evaluate((t) => Module.textGlyphs(t), title);
  const replaced = missing.reduce((n, word) => n + [...word].length, 0);
  expect(drawn.empty === 0, `${drawn.empty} of the title's glyphs are empty boxes`);
  expect(drawn.replaced === replaced, `${drawn.replaced} replacement marks, not one per missing character (${replaced})`);
  const own = await page.evaluate((t) => Module.textGlyphs(t), kept);
  expect(own.replaced === 0 && own.empty === 0, `the kept letters are not all in the fonts: ${JSON.stringify(own)}`);
  // A character beyond the keyboards' reach (pasted, from a shared level) falls back the same way.
  const emoji = await page.evaluate(() => Module.textGlyphs("кот 🐱"));
  expect(emoji.replaced === 1 && emoji.empty === 0, `an emoji draws as ${JSON.stringify(emoji)}`);
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await check("sound starts with the first tap or key, not before", async () => {
  for (const how of ["tap", "key"]) {
    const { context, page } = await open(how === "tap" ? { viewport: { width: 640, height: 360 }, touch: true, scale: 2 } : {});
    // Playwright's own evaluations count as a gesture of the player: read the page without one.
    const cdp = await context.newCDPSession(page);
    const read = async (expression) =>
      (await cdp.send("Runtime.evaluate", { expression, returnByValue: true })).result.value;
    const until = async (expression, what) => {
      for (const end = Date.now() + 30000; !(await read(expression));) {
        if (Date.now() > end) throw new Error(`${how}: ${what}`);
        await page.waitForTimeout(100);
      }
    };
    await page.goto(URL_BASE);
    await until("typeof Module !== 'undefined' && Module.interactiveAt > 0", "the first screen never took input");
    const states = "JSON.stringify(Module.audioContexts.map((c) => c.state))";
    const before = JSON.parse(await read(states));
    expect(before.length > 0, `${how}: the program made no audio context`);
    expect(before.every((s) => s === "suspended"), `${how}: sound runs before any gesture: ${before}`);
    if (how === "tap") await page.touchscreen.tap(320, 250);
    else await page.keyboard.press("a");
    await until("Module.audioContexts.every((c) => c.state === 'running')", `sound did not start: ${await read(states)}`);
    const t0 = await read("Module.audioContexts[0].currentTime");
    await page.waitForTimeout(300);
    const t1 = await read("Module.audioContexts[0].currentTime");
    expect(t1 > t0, `${how}: the audio clock stands still (${t0} -> ${t1})`);
    expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
    await context.close();
  }
});

// On a phone whose notch covers the left edge and whose home bar covers the bottom, every text and every
// control of each screen stays inside the safe area, read from the program's own controls.
const SAFE_INSETS = { top: 0, left: 44, bottom: 21, right: 0 };
const INTERACTIVE = /Button$|LineEdit|TextEdit|SpinBox|Slider/;
await check("on a phone with a notch every control stays inside the safe area", async () => {
  const { context, page } = await open({ viewport: { width: 640, height: 360 }, touch: true, scale: 2 });
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: SAFE_INSETS });
  await page.goto(URL_BASE);
  await waitInteractive(page);
  const ratio = 2, width = 640 * ratio, height = 360 * ratio;
  const safe = { left: SAFE_INSETS.left * ratio, top: SAFE_INSETS.top * ratio,
    right: width - SAFE_INSETS.right * ratio, bottom: height - SAFE_INSETS.bottom * ratio };
  const tapOn = async (text) => {
    const found = await waitForControl(page, (e) => e.text.startsWith(text) && !e.disabled, `"${text}…"`);
    const [x, y, w, h] = found[0].visible;
    await page.touchscreen.tap((x + w / 2) / ratio, (y + h / 2) / ratio);
  };
  const outside = [];
  const look = async (screen) => {
    await page.waitForTimeout(1500);
    await keep(page, "safe_area_" + screen);
    for (const e of await controls(page)) {
      if (!shown(e) || !(e.text || INTERACTIVE.test(e.class))) continue;
      const [x, y, w, h] = e.visible;
      if (x < safe.left - 0.5 || y < safe.top - 0.5 || x + w > safe.right + 0.5 || y + h > safe.bottom + 0.5)
        outside.push(`${screen}: ${e.class} "${e.text}" at ${e.visible.map(Math.round).join(",")}`);
    }
  };
  await look("home");
  await tapOn("Кампания");
  await look("campaign");
  await page.goBack();
  await tapOn("Песочница");
  await look("roster");
  await tapOn("Свободный бой");
  await look("round");
  await page.goBack();
  await look("pause");
  await tapOn("К песочнице");
  await tapOn("Редактор");
  await look("editor");
  await tapOn("Обмен");
  await look("exchange");
  expect(outside.length === 0, `outside the safe area (${JSON.stringify(safe)}):\n        ` + outside.join("\n        "));
  expect(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await context.close();
});

await browser.close();
for (const name of ["web_first_interactive_ms", "web_round_work_p99_ms", "web_round_triangles", "web_round_kept_share",
  "web_round_p99_ms"])
  if (figures[name] !== undefined) console.log(`${name}: ${figures[name].toFixed(name.endsWith("share") ? 2 : 1)}`);
if (failures.length) {
  console.log(`${failures.length} browser check(s) failed`);
  process.exit(1);
}
