// The page's side of the web frame-time benchmark (bench/web/run): plays each level given on the
// command line with the pilot bot in headless chromium at 1280x720, the frame-rate limit lifted, and
// prints one JSON line per level with the mean time from one animation frame to the next, the game's
// own step and the CPU time of all the browser's processes per frame, over `seconds` of wall time once
// the fight is on.
// Usage: node page_frames.mjs URL SECONDS "Sea:1:1" "Sea 2:22:8" ...   (scene:variant:mission)
import fs from "node:fs";

import { launch, openPage, sleep, waitFor } from "./browser.mjs";

// CPU seconds (user + system) used so far by process `root` and everything below it: the browser, its
// GPU process (where SwiftShader draws) and its renderers. Steadier than wall time on a busy machine.
function treeCpuSeconds(root) {
  const parent = new Map(), cpu = new Map();
  for (const pid of fs.readdirSync("/proc").filter((d) => /^[0-9]+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(pid), Number(f[1]));
      cpu.set(Number(pid), (Number(f[11]) + Number(f[12])) / 100);  // clock ticks (USER_HZ 100)
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  for (const [pid, t] of cpu) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) if (p === root) { total += t; break; }
  }
  return total;
}

const [url, seconds, ...levels] = process.argv.slice(2);
const { browser } = await launch(["--disable-frame-rate-limit", "--disable-gpu-vsync"]);
const browserPid = browser.process().pid;
try {
  for (const level of levels) {
    const [scene, variant, mission] = level.split(":");
    const { page } = await openPage(browser);
    const q = new URLSearchParams({ scene, variant, mission, autoplay: "1", seed: "1" });
    await page.goto(`${url}?${q}`, { waitUntil: "load" });
    await waitFor(page, () => window.rotorstorm.ready, null, 60000);
    // In the fight: a few seconds of game time after the opening panel.
    await waitFor(page, () => { const r = window.rotorstorm.report(); return r && r.time > 5; }, null, 120000);
    await page.evaluate(() => window.rotorstorm.frameStats(true));
    const cpu0 = treeCpuSeconds(browserPid);
    await sleep(Number(seconds) * 1000);
    const stats = await page.evaluate(() => window.rotorstorm.frameStats(true));
    stats.cpuMs = (treeCpuSeconds(browserPid) - cpu0) * 1000 / Math.max(stats.frames, 1);
    const r = await page.evaluate(() => window.rotorstorm.report());
    console.log(JSON.stringify({ scene, ...stats, gameTime: r.time, errors: r.errors.length }));
    await page.close();
  }
} finally {
  await browser.close();
}
