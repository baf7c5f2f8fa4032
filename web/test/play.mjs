// Plays the browser build in Debian's chromium, headless, by touch only (make web-test):
//   1. the page loads to the main menu with no console error;
//   2. privacy Accept, Play, Sea, Easy and the opening panel's Start are tapped where the game draws
//      them, and the mission runs;
//   3. a touch held on the gun's zone (and one on forward) while another holds the stick fires: the
//      ammunition falls, and within a minute of game time so does the enemy count; a touch that starts
//      outside every zone presses nothing;
//   4. after a reload the stored settings (privacy acceptance, the chosen mission, the sound switch
//      changed on the main menu) are still there;
//   5. a screenshot of the mission in the page (build/web-test/mission.png);
// and the bad cases: no WebGL 2, storage refused, a .data that is damaged or missing.
// Usage: node play.mjs URL OUTDIR
import fs from "node:fs";
import path from "node:path";

import { launch, openPage, sleep, waitFor } from "./browser.mjs";

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: node play.mjs URL OUTDIR");
  process.exit(2);
}
const results = [];
let failures = 0;

function check(name, ok, detail = "") {
  results.push(name);
  if (!ok) failures++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
  return ok;
}

const report = (page) => page.evaluate(() => window.rotorstorm.report());

// Touches through the DevTools protocol: every call lists all fingers down after it.
function fingers(cdp) {
  const down = new Map();
  const send = (type) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: [...down.entries()].map(([id, [x, y]]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
  return {
    async down(id, x, y) { down.set(id, [x, y]); await send("touchStart"); },
    async move(id, x, y) { down.set(id, [x, y]); await send("touchMove"); },
    async up(id) {
      down.delete(id);
      if (down.size === 0) await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      else await send("touchMove");
    },
  };
}

// Taps the widget or on-screen texture `target` at the point the game's hit testing gives for it.
async function tap(page, cdp, target) {
  await waitFor(page, (t) => window.rotorstorm.where(t) !== null, target, 30000);
  const [x, y] = await page.evaluate((t) => window.rotorstorm.where(t), target);
  const f = fingers(cdp);
  await f.down(1, x, y);
  await sleep(80);
  await f.up(1);
  await sleep(150);
  return [x, y];
}

async function loadToMenu(page, errors, label) {
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await waitFor(page, () => window.rotorstorm && window.rotorstorm.ready, null, 60000);
  await waitFor(page, () => { const r = window.rotorstorm.report(); return r && r.scene === "main menu"; });
  // Interactive: the first widget answers the hit testing.
  await waitFor(page, () => window.rotorstorm.where("Play") !== null || window.rotorstorm.where("Accept") !== null);
  const ms = Date.now() - t0;
  console.log(`     ${label}: main menu interactive after ${ms} ms`);
  return ms;
}

async function mainRun(browser) {
  // Every audio context the page makes is kept, to see sound start with the first touch.
  const { page, errors, cdp } = await openPage(browser, { beforeLoad: (p) => p.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.audioContexts = [];
    window.AudioContext = class extends Real {
      constructor(...a) { super(...a); window.audioContexts.push(this); }
    };
  }) });
  await loadToMenu(page, errors, "first load");
  await sleep(500);
  let r = await report(page);
  const pageErrors = await page.evaluate(() => window.rotorstorm.errors);
  check("the page loads to the main menu with no console error",
        r.scene === "main menu" && errors.length === 0 && r.errors.length === 0 && pageErrors.length === 0,
        JSON.stringify({ console: errors, game: r.errors, page: pageErrors }));
  check("saves are kept in IndexedDB", await page.evaluate(() => window.rotorstorm.storage()));

  // The privacy policy opens in a new tab; the game stays where it was.
  {
    const opened = new Promise((resolve) => browser.once("targetcreated", (t) => resolve(t.url())));
    await tap(page, cdp, "Read Policy");
    const link = await Promise.race([opened, sleep(10000).then(() => null)]);
    for (const p of await browser.pages()) if (p !== page) await p.close();
    check("the privacy policy opens in a new tab", typeof link === "string" && link.startsWith("https://"),
          String(link));
  }
  // A changed option: the main menu's sound switch.
  await tap(page, cdp, "Accept");
  const audio = await page.evaluate(() => window.audioContexts.map((c) => c.state));
  check("sound runs after the first touch", audio.length > 0 && audio.every((s) => s === "running"),
        JSON.stringify(audio));
  const soundBefore = (await report(page)).settings.Sound;
  await tap(page, cdp, "UI Root/MainMenu/Sound");
  await sleep(300);
  const soundAfter = (await report(page)).settings.Sound;
  check("tapping the sound switch changes the stored option", soundAfter !== undefined && soundAfter !== soundBefore,
        `Sound ${soundBefore} -> ${soundAfter}`);

  for (const t of ["Play", "Sea", "Easy"]) await tap(page, cdp, t);
  await waitFor(page, () => window.rotorstorm.report().scene === "Sea", null, 60000);
  await tap(page, cdp, "Start");
  await sleep(500);
  r = await report(page);
  const t0 = r.time;
  await sleep(1500);
  const r1 = await report(page);
  check("privacy Accept, Play, Sea, Easy and Start by touch: the mission runs",
        r1.scene === "Sea" && r1.timeScale > 0 && r1.time > t0 && r1.screen.stateName === "InGame",
        `scene ${r1.scene}, state ${r1.screen.stateName}, time ${t0.toFixed(2)} -> ${r1.time.toFixed(2)}`);

  // Hidden (another tab, the phone's home screen): the game stands still until the page shows again.
  {
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await sleep(300);
    const a = (await report(page)).time;
    await sleep(1500);
    const b = (await report(page)).time;
    await setHidden(false);
    await sleep(800);
    const c = (await report(page)).time;
    check("a hidden page stands still and goes on when shown again", b === a && c > b,
          `game time ${a.toFixed(2)}, hidden 1.5 s later ${b.toFixed(2)}, shown again ${c.toFixed(2)}`);
  }

  // A touch that starts outside every zone and away from the stick presses nothing.
  const controls = await page.evaluate(() => window.rotorstorm.controls());
  const f = fingers(cdp);
  {
    const before = (await report(page)).mission;
    await f.down(9, 640, 300);
    await sleep(1000);
    const during = (await report(page)).mission;
    await f.up(9);
    check("a touch outside every zone is ignored",
          during.c_bulletCount === before.c_bulletCount && during.c_missileCount === before.c_missileCount &&
          during.c_guideMissileCount === before.c_guideMissileCount,
          `bullets ${before.c_bulletCount} -> ${during.c_bulletCount}`);
  }

  // The gun held all along, a second finger on the stick and a third on forward or back where the
  // game's pilot bot would put them (asked each tenth of a second; the game itself sees only touches).
  const [sx, sy, sr] = controls.stick;
  const centre = (z) => [z[0] + z[2] / 2, z[1] + z[3] / 2];
  const kGun = 2, kStick = 10;
  const start = await report(page);
  await f.down(kStick, sx, sy);
  await f.down(kGun, ...centre(controls.zones[kGun]));
  const held = new Set();
  const steer = async () => {
    const a = await page.evaluate(() => window.rotorstorm.advice());
    if (!a) return;
    const k = 0.9 * sr;
    await f.move(kStick, sx + Math.max(-1, Math.min(1, a.horizontal)) * k,
                 sy - Math.max(-1, Math.min(1, a.vertical)) * k);
    for (const z of [0, 1, 3, 4]) {
      const want = a.zones.includes(z);
      if (want && !held.has(z)) { held.add(z); await f.down(z, ...centre(controls.zones[z])); }
      if (!want && held.has(z)) { held.delete(z); await f.up(z); }
    }
  };
  const fly = async (untilFn, wallMs) => {
    const end = Date.now() + wallMs;
    let r = await report(page);
    while (!untilFn(r) && Date.now() < end) {
      await steer();
      await sleep(100);
      r = await report(page);
    }
    return r;
  };
  const firing = await fly((r) => r.time - start.time > 2, 20000);
  check("a held touch on the gun's zone while another holds the stick fires",
        firing.mission.c_bulletCount < start.mission.c_bulletCount,
        `bullets ${start.mission.c_bulletCount} -> ${firing.mission.c_bulletCount}`);
  const last = await fly((r) => r.mission.enemyCount < start.mission.enemyCount || r.time - start.time >= 60,
                         240000);
  check("within a minute of game time the enemy count falls",
        last.mission.enemyCount < start.mission.enemyCount,
        `enemies ${start.mission.enemyCount} -> ${last.mission.enemyCount} in ${(last.time - start.time).toFixed(1)} s of game time`);
  await page.screenshot({ path: path.join(outDir, "mission.png") });
  for (const z of held) await f.up(z);
  await f.up(kGun);
  await f.up(kStick);
  console.log(`     screenshot: ${path.join(outDir, "mission.png")}`);

  // Saves survive a reload.
  const stored = (await report(page)).settings;
  await sleep(1500);  // writes reach IndexedDB a moment after each commit
  await loadToMenu(page, errors, "after reload");
  await sleep(500);
  const again = await report(page);
  const privacyShown = await page.evaluate(() => window.rotorstorm.where("Accept") !== null);
  check("after a reload the stored settings are still there",
        JSON.stringify(again.settings) === JSON.stringify(stored) && !privacyShown &&
        again.settings.Sound === soundAfter,
        `before ${JSON.stringify(stored)}, after ${JSON.stringify(again.settings)}`);
  check("no console error in the whole run", errors.length === 0, JSON.stringify(errors));
  await page.close();
}

// The bad cases, each in a page of its own.
async function badCases(browser) {
  {
    const { page } = await openPage(browser, { beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : real.call(this, kind, ...rest);
      };
    }) });
    await page.goto(url, { waitUntil: "load" });
    await sleep(500);
    const text = await page.evaluate(() => document.getElementById("problem").innerText);
    check("no WebGL 2: a clear message", /WebGL 2/.test(text), text.replace(/\s+/g, " "));
    await page.close();
  }
  {
    const { page } = await openPage(browser);
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    await page.goto(url, { waitUntil: "load" });
    await waitFor(page, () => window.rotorstorm.ready, null, 60000);
    const turn = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
    await page.setViewport({ width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    await sleep(300);
    const turned = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
    check("a phone held upright is asked to turn sideways, and not once it is", turn === "flex" && turned === "none",
          `upright: ${turn}, sideways: ${turned}`);
    await page.close();
  }
  {
    const { page, errors } = await openPage(browser, { beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("refused", "SecurityError"); } });
    }) });
    await loadToMenu(page, errors, "storage refused");
    const toast = await page.evaluate(() => document.getElementById("toast").innerText);
    const r = await report(page);
    check("storage refused: the game runs and says once that progress will not be kept",
          r.scene === "main menu" && /will not be kept/.test(toast), toast);
    await page.close();
  }
  for (const [label, mangle, expect] of [
    ["a damaged .data: a clear message", (b) => { b[b.length >> 1] ^= 0x5a; return b; }, /damaged/],
    ["a .data cut short: a clear message", (b) => b.subarray(0, b.length >> 1), /damaged|downloaded/],
    ["a .data that fails to load: a clear message", null, /could not be downloaded/],
  ]) {
    const { page } = await openPage(browser, { beforeLoad: async (p) => {
      await p.setRequestInterception(true);
      p.on("request", async (req) => {
        if (!req.url().endsWith("/rotorstorm.data")) return req.continue();
        if (!mangle) return req.respond({ status: 404, body: "gone" });
        const body = Buffer.from(await (await fetch(req.url())).arrayBuffer());
        req.respond({ status: 200, contentType: "application/octet-stream", body: Buffer.from(mangle(body)) });
      });
    } });
    await page.goto(url, { waitUntil: "load" });
    await waitFor(page, () => document.getElementById("problem").style.display === "flex", null, 30000).catch(() => {});
    const text = await page.evaluate(() => document.getElementById("problem").innerText);
    check(label, expect.test(text), text.replace(/\s+/g, " "));
    await page.close();
  }
}

const { browser, userDataDir } = await launch();
try {
  await mainRun(browser);
  if (!process.env.WEB_TEST_MAIN_ONLY) await badCases(browser);
} catch (e) {
  check("the run finished", false, e.stack || String(e));
} finally {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
console.log(`${results.length - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
