// The page's side of the web frame-time benchmark (bench/web/run): plays each level given on the
// command line with the pilot bot in headless chromium at 1280x720, the frame-rate limit lifted, and
// prints one JSON line per level with the mean time from one animation frame to the next and the
// game's own step, over `seconds` of wall time once the fight is on.
// Usage: node page_frames.mjs URL SECONDS "Sea:1:1" "Sea 2:22:8" ...   (scene:variant:mission)
import { launch, openPage, sleep, waitFor } from "./browser.mjs";

const [url, seconds, ...levels] = process.argv.slice(2);
const { browser } = await launch(["--disable-frame-rate-limit", "--disable-gpu-vsync"]);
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
    await sleep(Number(seconds) * 1000);
    const stats = await page.evaluate(() => window.rotorstorm.frameStats(true));
    const r = await page.evaluate(() => window.rotorstorm.report());
    console.log(JSON.stringify({ scene, ...stats, gameTime: r.time, errors: r.errors.length }));
    await page.close();
  }
} finally {
  await browser.close();
}
