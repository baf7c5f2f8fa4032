// Debian's chromium, headless, driven through the DevTools protocol by puppeteer-core (no browser is
// downloaded): the flags that work with its software GL (SwiftShader), a fresh profile per launch.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// How chromium draws: WebGL on SwiftShader (software), composited in software.
export const kGpuFlags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu"];

// `extraArgs`: more chromium flags (the benchmark lifts the frame-rate limit); `gpu`: other drawing flags.
export async function launch(extraArgs = [], { gpu = kGpuFlags } = {}) {
  const args = ["--headless=new", ...gpu, "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--window-size=1280,720", ...extraArgs];
  // Chromium's sandbox cannot start as root; only then is it switched off.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "rotorstorm-chromium-"));
  const browser = await puppeteer.launch({ executablePath: chromium, userDataDir, args, headless: true,
                                           defaultViewport: null, protocolTimeout: 120000 });
  return { browser, userDataDir };
}

// A page at 1280x720 with touch emulation; its console errors and page errors are collected.
export async function openPage(browser, { beforeLoad } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: false });
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(e.message));
  if (beforeLoad) await beforeLoad(page);
  const cdp = await page.createCDPSession();
  return { page, errors, cdp };
}

export async function waitFor(page, fn, arg, timeout = 60000) {
  await page.waitForFunction(fn, { timeout, polling: 100 }, arg);
}
