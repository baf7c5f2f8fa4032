// The page's side of the web frame-time benchmark (bench/web/run): in headless chromium at 1280x720 with
// the frame-rate limit lifted, plays each target and prints one JSON line for it with the mean time from
// one animation frame to the next, the game's own step and the CPU time of all the browser's processes
// per frame, over `seconds` of wall time.
//   NAME.jsonl   a mission replay beside the page, watched (one fixed-length game frame per animation
//                frame, each drawn), measured once 5 s of game time have passed
//   menu         the main menu (as a new player sees it), measured after 3 s
//   floor        floor.html beside the page: the same canvas cleared and nothing drawn
// Usage: node page_frames.mjs URL SECONDS GPU_FLAGS_JSON TARGET...
import fs from "node:fs";

import { launch, openPage, sleep, waitFor } from "./browser.mjs";

// CPU seconds (user + system) used so far by process `root` and everything below it, in all and by the
// kind of chromium process: "gpu-process" (where SwiftShader draws), "renderer" (the page and the game),
// "browser" and the rest.
function treeCpuSeconds(root) {
  const parent = new Map(), cpu = new Map(), kind = new Map();
  for (const pid of fs.readdirSync("/proc").filter((d) => /^[0-9]+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(pid), Number(f[1]));
      cpu.set(Number(pid), (Number(f[11]) + Number(f[12])) / 100);  // clock ticks (USER_HZ 100)
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, "utf8"));
      kind.set(Number(pid), type ? type[1] : Number(pid) === root ? "browser" : "other");
    } catch { /* gone meanwhile */ }
  }
  const total = { all: 0 };
  for (const [pid, t] of cpu) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) {
      if (p !== root) continue;
      total.all += t;
      total[kind.get(pid)] = (total[kind.get(pid)] || 0) + t;
      break;
    }
  }
  return total;
}

const [url, seconds, gpuJson, ...targets] = process.argv.slice(2);
const { browser, userDataDir } = await launch(["--disable-frame-rate-limit", "--disable-gpu-vsync"],
                                              { gpu: JSON.parse(gpuJson) });
const browserPid = browser.process().pid;
try {
  for (const target of targets) {
    const { page, errors } = await openPage(browser);
    const warnings = [];
    page.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
    let stats;
    if (target === "floor") stats = () => window.floorStats(true);
    else stats = () => window.rotorstorm.frameStats(true);
    if (target === "floor") {
      await page.goto(`${url}floor.html`, { waitUntil: "load" });
      await sleep(2000);
    } else {
      const query = target === "menu" ? "" : `?replay=${encodeURIComponent(target)}`;
      await page.goto(`${url}${query}`, { waitUntil: "load" });
      await waitFor(page, () => window.rotorstorm.ready, null, 60000);
      if (target === "menu") await sleep(3000);
      else await waitFor(page, () => { const r = window.rotorstorm.report(); return r && r.time > 5; }, null, 180000);
    }
    await page.evaluate(stats);
    const cpu0 = treeCpuSeconds(browserPid), t0 = performance.now();
    await sleep(Number(seconds) * 1000);
    const s = await page.evaluate(stats);
    // The plain count beside the page's own mean: wall time over the frames it drew.
    s.wallMsPerFrame = (performance.now() - t0) / Math.max(s.frames, 1);
    const cpu1 = treeCpuSeconds(browserPid), perFrame = (k) => ((cpu1[k] || 0) - (cpu0[k] || 0)) * 1000 / Math.max(s.frames, 1);
    s.cpuMs = perFrame("all");
    s.cpuByProcessMs = Object.fromEntries(Object.keys(cpu1).filter((k) => k !== "all").map((k) => [k, perFrame(k)]));
    if (target !== "floor") {
      const r = await page.evaluate(() => window.rotorstorm.report());
      s.scene = r.scene;
      s.gameTime = r.time;
      s.gameErrors = r.errors.length;
    }
    // What the page drew on: the canvas's size and context, and the renderer behind it.
    s.canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas"), gl = c.getContext("webgl2");
      const info = gl.getExtension("WEBGL_debug_renderer_info");
      const a = gl.getContextAttributes();
      return { width: c.width, height: c.height, devicePixelRatio, antialias: a.antialias, alpha: a.alpha,
               renderer: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER) };
    });
    s.warnings = [...new Set(warnings.filter((w) => !/ALSA|audio/i.test(w)))].slice(0, 5);
    s.errors = errors.length;
    console.log(JSON.stringify({ target, ...s }));
    await page.close();
  }
} finally {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
