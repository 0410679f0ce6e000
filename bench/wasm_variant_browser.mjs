// A variant's time compiled to WebAssembly in the system's headless Chromium:
// bench/VariantClock.cpp built by bench/wasm_variant.sh for the web, run in
// a blank page, its lines printed as it prints them. Not a test.
// Usage: node bench/wasm_variant_browser.mjs VARIANT_CLOCK_JS FROM COUNT
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchChromium} from '../tests/web/chromium.mjs';


const [script, from, count] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-clock-'));
const browser = await launchChromium(scratch);
try {
  const page = await browser.newPage();
  console.log(`Chromium ${await browser.version()}:`);
  const lines = [];
  let last = Date.now();
  page.on('console', (message) => {
    lines.push(message.text());
    last = Date.now();
    console.log(message.text());
  });
  await page.evaluate((args) => { window.Module = {arguments: args}; }, [from, count]);
  await page.addScriptTag({content: fs.readFileSync(script, 'utf8')});
  const deadline = Date.now() + 600000;
  // VariantClock prints two lines; a build of it that prints fewer is done
  // once it has been quiet for 20 s.
  while (lines.length < 2 && Date.now() < deadline && !(lines.length > 0 && Date.now() - last > 20000)) {
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
} finally {
  await browser.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
