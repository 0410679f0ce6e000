// The student's page as a person uses it, in the system's headless
// Chromium: served on 127.0.0.1, a surname and a code typed, "Сохранить"
// pressed, and the downloaded "Курсовая.txt" compared byte for byte with the
// sheet quest-cli wrote for the same surname and code; then the same offline,
// from the service worker's cache, and from disk (file://); the sheet's plans
// drawn, and the page printed on one A4 page; reference files the page must
// refuse given, each leaving the samples in place; the page in the language
// the browser prefers; a page changed on the server, and rolled back, shown
// to a returning visitor by the second visit; the form used while the core
// is still on its way.
// Usage: node browser.mjs PAGE_DIR CASES_FILE REFUSALS_FILE VERSIONS_DIR PRINTED HELD_FILE
// CASES_FILE: one case a line, surname|code|expected sheet file|expected warning.
// REFUSALS_FILE: one a line, reference name|file|what the Russian page says|what the English page says.
// VERSIONS_DIR: folders a, edited and b, each the served page's files, the
// page marked <meta name="quest-version" content="..."> but in a.
// PRINTED: quest-cli print's PDF of the last case's sheet.
// HELD_FILE: reference name|a file the page takes for it|the sheet quest-cli
// draws with it for the first case.
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';

import {catchDownloads, launchChromium, servePage, unlikeQuestCliPrint} from './chromium.mjs';

const [pageDir, casesFile, refusalsFile, versionsDir, printedByCli, heldFile] = process.argv.slice(2);
const axe = createRequire(new URL('../../web/package.json', import.meta.url)).resolve('axe-core/axe.min.js');
const table = (file) => fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => line.split('|'));
const cases = table(casesFile);
const refusals = table(refusalsFile);

let served = [];
const sent = [];
const {server} = await servePage(pageDir, (name, whole) => {
  served.push(name);
  if (whole) sent.push(name);
});

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-page-'));
const browser = await launchChromium(scratch);
let failures = 0;
const fail = (text) => { console.error(`FAIL: ${text}`); failures += 1; };
const shown = (page, selector) => page.$eval(selector, (node) => (node.hidden ? '' : node.textContent.trim()));

// The page opened by a browser that prefers these languages, as its
// Accept-Language says; navigator.languages follows it.
async function openPage(acceptLanguage) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => fail(`the page threw: ${error}`));
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setUserAgentOverride', {userAgent: await browser.userAgent(), acceptLanguage});
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => !document.querySelector('#save').disabled, {timeout: 30000});
  const languages = await page.evaluate(() => navigator.languages.join(','));
  if (!languages.startsWith(acceptLanguage.split(',')[0])) {
    fail(`Accept-Language ${acceptLanguage}: navigator.languages is ${languages}`);
  }
  return page;
}

// Types the surname and the code, presses Save, and gives the downloaded
// sheet's bytes, or null when nothing came.
let downloadsMade = 0;
async function save(page, surname, code) {
  // Each download into a folder of its own: the same name twice is renamed.
  const downloads = path.join(scratch, `download-${downloadsMade++}`);
  fs.mkdirSync(downloads);
  const caught = await catchDownloads(page, downloads);
  for (const [field, text] of [['#surname', surname], ['#code', code]]) {
    await page.$eval(field, (input) => { input.value = ''; });
    await page.type(field, text);
  }
  await page.click('#save');
  const file = await caught.next();
  await caught.close();
  if (file !== null && path.basename(file) !== 'Курсовая.txt') fail(`${surname} ${code}: downloaded as ${path.basename(file)}`);
  return file === null ? null : fs.readFileSync(file);
}

// Each network's points as the sheet gives them, [x, y] in its order, read
// from lines 13 and 14 ("Н.В. сеть") and 20 and 21 ("В. сеть").
function planPoints(sheet) {
  const lines = new TextDecoder('windows-1251').decode(sheet).split('\r\n');
  const cells = (line) => line.slice(line.indexOf(':') + 1).trim().split(/\s+/);
  return [[12, 13], [19, 20]].map(([x, y]) => {
    const ys = cells(lines[y]);
    return cells(lines[x]).map((value, i) => [value, ys[i]]);
  });
}
// The points a sheet's plans show: the distinct places of each network.
const planPlaces = (sheet) => planPoints(sheet).map((points) => new Set(points.map((point) => point.join(' '))).size);
// What the plans' picture reads out in its place: every numbered point.
const planWords = (sheet) => ['Планы сетей', ...planPoints(sheet).map((points, network) =>
  `${['Н.В. сеть', 'В. сеть'][network]}: ${points.map(([x, y], i) => `${i + 1} (${Number(x)}; ${Number(y)})`).join(', ')}`)]
  .join('. ');

try {
  // Served, the page installs its service worker, which takes the page over
  // and keeps its files: offline, a reload still issues the same sheets.
  // First of all, so that the first visit is the one counted.
  const sameBytes = async (page, [surname, code, expectedFile], what) => {
    const sheet = await save(page, surname, code);
    if (!sheet?.equals(fs.readFileSync(expectedFile))) fail(`${what}, ${surname} ${code}: not quest-cli's sheet`);
  };
  const ready = (page) => page.waitForFunction(() => document.querySelector('#save')?.disabled === false, {timeout: 30000})
    .then(() => true, () => false);
  const open = async (url) => {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail(`${url}: the page threw: ${error}`));
    // Whatever the page leaves out where it is (a worker from disk), it leaves out quietly.
    page.on('console', (message) => message.type() === 'error' && fail(`${url}: ${message.text()}`));
    await page.goto(url);
    if (!(await ready(page))) throw new Error(`${url}: the page did not start`);
    return page;
  };
  {
    const page = await open(`http://127.0.0.1:${server.address().port}/`);
    await sameBytes(page, cases[0], 'served');
    const controlled = await page.waitForFunction(() => navigator.serviceWorker?.controller, {timeout: 30000})
      .then(() => true, () => false);
    if (!controlled) fail('no service worker controls the served page');
    for (const name of ['manifest.webmanifest', 'service-worker.js', 'quest.svg']) {
      if (!served.includes(name)) fail(`the served page never asked for ${name}`);
    }
    // The worker keeps the page the browser has just loaded, without a second download.
    const pagesSent = sent.filter((name) => name === 'index.html').length;
    if (pagesSent !== 1) fail(`the first visit downloaded the page ${pagesSent} times`);
    // The teacher's page, with its core and tables, is a link away, never fetched for a student.
    for (const name of ['teacher.html', 'teacher-worker.js', 'teacher.webmanifest']) {
      if (served.includes(name)) fail(`the student's visit asked for ${name}`);
    }
    const parts = await page.evaluate(() => ({
      teacher: document.querySelectorAll('#teacher, [id^="teacher-"]:not(#teacher-page)').length,
      link: document.querySelector('footer a#teacher-page')?.getAttribute('href'),
    }));
    if (parts.teacher > 0) fail('the student\'s page holds the teacher\'s tools');
    if (parts.link !== 'teacher.html') fail(`the student's page links the teacher's as ${parts.link}`);
    const {installabilityErrors} = await (await page.target().createCDPSession()).send('Page.getInstallabilityErrors');
    if (installabilityErrors.length > 0) fail(`the page is not installable: ${JSON.stringify(installabilityErrors)}`);
    if (controlled) {
      served = [];
      // Offline as a browser is: the page and its worker, which asks the
      // server in the background whether the page changed.
      await page.setOfflineMode(true);
      const worker = await (await browser.waitForTarget((target) => target.type() === 'service_worker')).createCDPSession();
      await worker.send('Network.enable');
      const offline = (yes) => worker.send('Network.emulateNetworkConditions',
                                           {offline: yes, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
      await offline(true);
      await page.reload().catch(() => {});
      if (served.length > 0) fail(`offline, the page still asked the server for ${served.join(', ')}`);
      if (await ready(page)) await sameBytes(page, cases[0], 'offline');
      else fail('offline, the reloaded page did not start');
      await page.setOfflineMode(false);
      await offline(false);
    }
    await page.close();
    // Opened from disk: no server, no worker, the same sheets.
    const disk = await open(`file://${path.resolve(pageDir, 'index.html')}`);
    await sameBytes(disk, cases[0], 'from disk');
    await disk.close();
  }

  // A returning visitor sees a changed page by the second visit at the
  // latest: one edited in place on the server (a newer time, the worker the
  // same), another build, and the first build put back with its older time,
  // which a server that answers by times alone calls "not modified".
  {
    const served = path.join(scratch, 'served');
    fs.mkdirSync(served);
    const start = Date.now() / 1000 - 100000;
    const put = (version, time) => {
      for (const name of fs.readdirSync(path.join(versionsDir, version))) {
        fs.copyFileSync(path.join(versionsDir, version, name), path.join(served, name));
        fs.utimesSync(path.join(served, name), time, time);
      }
    };
    put('a', start);
    const versioned = await servePage(served);
    const address = `http://127.0.0.1:${versioned.server.address().port}/`;
    // The version a visit shows: '' for a.
    const visit = async () => {
      const page = await open(address);
      const version = await page.evaluate(() => document.querySelector('meta[name="quest-version"]')?.content ?? '');
      return {page, version};
    };
    // Until the worker is done: no worker waiting, every cache's page the wanted version.
    const settled = (page, wanted) => page.waitForFunction(async (version) => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration?.active || registration.installing || registration.waiting) return false;
      const names = await caches.keys();
      for (const name of names) {
        const kept = await (await caches.open(name)).match(new URL('./', location).href);
        const text = kept ? await kept.text() : null;
        if (text === null || (text.match(/<meta name="quest-version" content="([^"]*)">/)?.[1] ?? '') !== version) return false;
      }
      return names.length > 0;
    }, {timeout: 30000, polling: 200}, wanted).then(() => true, () => false);
    const first = await visit();
    if (!(await settled(first.page, ''))) fail('versions: the first visit left no worker with the page kept');
    await first.page.close();
    for (const [version, time] of [['edited', start + 1000], ['b', start + 2000], ['a', start - 1000]]) {
      put(version, time);
      const wanted = version === 'a' ? '' : version;
      const next = await visit();
      if (!(await settled(next.page, wanted))) fail(`versions: after ${version} was served, the worker never kept it`);
      await next.page.close();
      const second = await visit();
      if (second.version !== wanted) fail(`versions: ${version} served, the second visit shows "${second.version}"`);
      await second.page.close();
    }
    versioned.server.close();
  }

  // The page in the language the browser prefers: the first of Russian and
  // English it names, Russian when it names neither.
  // A mistyped code: the window's warning, then what it means in the page's
  // words; the sheet is drawn from the code as typed.
  const mistyped = cases.find(([, , , warning]) => warning.startsWith('Error at position'));
  for (const [acceptLanguage, language, saveText, meaning] of [
    ['ru-RU,ru', 'ru', 'Сохранить', `Шифр «${mistyped[1]}» набран с ошибкой: с 3-го знака это не число. ` +
                                    'Задание составлено по шифру так, как он набран'],
    ['en-US,en', 'en', 'Save', `The code “${mistyped[1]}” is mistyped: from its character 3 on it is no number. ` +
                               'The sheet was drawn from the code as typed'],
    ['de-DE,en;q=0.8', 'en', 'Save', 'is mistyped'],
    ['de-DE,fr', 'ru', 'Сохранить', 'набран с ошибкой'],
  ]) {
    const page = await openPage(acceptLanguage);
    const [lang, button] = await page.evaluate(() => [document.documentElement.lang,
                                                      document.querySelector('#save').textContent]);
    if (lang !== language || button !== saveText) {
      fail(`Accept-Language ${acceptLanguage}: a page in "${lang}" with "${button}", expected "${language}", "${saveText}"`);
    }
    const sheet = await save(page, mistyped[0], mistyped[1]);
    if (!sheet?.equals(fs.readFileSync(mistyped[2]))) fail(`${acceptLanguage}, code ${mistyped[1]}: not quest-cli's sheet`);
    const [windowWords, pageWords = ''] = (await shown(page, '#warning')).split('\n');
    if (windowWords !== mistyped[3] || !pageWords.includes(meaning)) {
      fail(`${acceptLanguage}, code ${mistyped[1]}: the warning says "${windowWords}" and "${pageWords}"`);
    }
    // The core's advice in the page's language, as quest-cli check words it.
    if (language === 'en' && acceptLanguage.startsWith('en')) {
      const [name, file, , english] = refusals[0];
      await (await page.$(`input[data-reference="${name}"]`)).uploadFile(file);
      await page.waitForFunction(() => !document.querySelector('#reference-error').hidden, {timeout: 10000});
      const said = await shown(page, '#reference-error');
      if (!said.includes(english)) fail(`English page, ${name}: "${said}", expected "${english}"`);
    }
    await page.close();
  }

  // On a slow link the form comes before the core: the page held after the
  // form's bytes, where the core's script begins. The fields take typing,
  // the reference files their picker, Save says the core is not there yet
  // and takes Enter; once the rest has arrived, the file given meanwhile is
  // put in place and then the sheet asked for drawn with it, quest-cli's.
  {
    const bytes = fs.readFileSync(path.join(pageDir, 'index.html'));
    const at = bytes.indexOf('var QuestCore = ');
    let release;
    const until = new Promise((resolve) => { release = resolve; });
    const held = await servePage(pageDir, () => {}, {hold: (name) => (name === 'index.html' ? {at, until} : null)});
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail(`held page: the page threw: ${error}`));
    await (await page.target().createCDPSession()).send('Emulation.setUserAgentOverride',
                                                        {userAgent: await browser.userAgent(), acceptLanguage: 'ru-RU,ru'});
    const downloads = path.join(scratch, 'download-held');
    fs.mkdirSync(downloads);
    const caught = await catchDownloads(page, downloads);
    const loaded = page.goto(held.address, {timeout: 60000}).catch((error) => fail(`held page: ${error}`));
    const [surname, code] = cases[0];
    const [[name, file, expectedFile]] = table(heldFile);
    // Else the sheet could not tell whether the file was put before it.
    if (fs.readFileSync(expectedFile).equals(fs.readFileSync(cases[0][2]))) fail(`held page: ${file} draws the samples' sheet`);
    const before = await page.waitForFunction(() => document.querySelectorAll('#references input[data-reference]')
      .length === 4 && document.querySelector('#surname'), {timeout: 20000}).then(() => true, () => false);
    if (!before) {
      fail('held page: no form with its reference files before the core has arrived');
    } else {
      await page.type('#surname', surname);
      await page.type('#code', code);
      await (await page.$(`input[data-reference="${name}"]`)).uploadFile(file);
      const said = () => page.evaluate(() => {
        const save = document.querySelector('#save');
        const ids = save.getAttribute('aria-describedby') ?? '';
        return {core: typeof globalThis.QuestCore, note: ids.split(' ').filter(Boolean).map((id) => document.getElementById(id)?.textContent).join(' '),
                status: document.querySelector('#status').textContent, disabled: save.disabled,
                typed: [document.querySelector('#surname').value, document.querySelector('#code').value].join('|')};
      });
      const waiting = await said();
      if (waiting.core !== 'undefined') fail('held page: the core was there before the rest was sent');
      if (waiting.note !== 'программа загружается…' || waiting.disabled) {
        fail(`held page: Save, before the core, says "${waiting.note}"${waiting.disabled ? ', disabled' : ''}`);
      }
      // The page as it waits, as accessible as when it is ready.
      await page.addScriptTag({path: axe});
      const violations = await page.evaluate(async () => (await globalThis.axe.run(document)).violations
        .map((rule) => `${rule.id} (${rule.nodes.map((node) => node.target.join(' ')).join(', ')})`));
      if (violations.length > 0) fail(`held page: axe-core finds ${violations.join('; ')}`);
      await page.focus('#code');
      await page.keyboard.press('Enter');
      const pressed = await said();
      if (!pressed.status.startsWith('Программа ещё загружается')) fail(`held page: Enter said "${pressed.status}"`);
      if (caught.count > 0) fail('held page: a download before the core arrived');
      release();
      const sheet = await caught.next(60000);
      if (!sheet || !fs.readFileSync(sheet).equals(fs.readFileSync(expectedFile))) {
        fail(`held page, ${surname} ${code} typed before the core: not quest-cli's sheet`);
      }
      const done = await said();
      if (done.note !== '' || done.typed !== `${surname}|${code}`) {
        fail(`held page: after the core, Save says "${done.note}", the fields hold "${done.typed}"`);
      }
      const taken = await page.$eval(`input[data-reference="${name}"]`, (input) => input.closest('.reference')
        .querySelector('.reference-state').textContent);
      if (taken !== `взят файл «${path.basename(file)}»`) fail(`held page, ${name} given before the core: "${taken}"`);
    }
    release();
    await loaded;
    await caught.close();
    await page.close();
    held.server.close();
  }

  // A browser that cannot inflate the core's WebAssembly is told so, in
  // place of a page that waits for ever.
  {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete globalThis.DecompressionStream; });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const told = await page.waitForFunction(() => !document.querySelector('#error').hidden, {timeout: 20000})
      .then(() => shown(page, '#error'), () => '');
    if (!told.includes('DecompressionStream')) fail(`without DecompressionStream the page says "${told}"`);
    await page.close();
  }

  const page = await openPage('ru-RU,ru');
  // Each refused file leaves the sample in place: the next sheet is the sample's.
  for (const [name, file, russian] of refusals) {
    await page.$eval('#reference-error', (p) => { p.hidden = true; });
    await (await page.$(`input[data-reference="${name}"]`)).uploadFile(file);
    await page.waitForFunction(() => !document.querySelector('#reference-error').hidden, {timeout: 10000});
    const said = await shown(page, '#reference-error');
    if (!said.includes(russian)) fail(`${name} from ${path.basename(path.dirname(file))}: "${said}", expected "${russian}"`);
    const sheet = await save(page, cases[0][0], cases[0][1]);
    if (sheet === null) fail(`after ${name} was refused: nothing downloaded`);
    else if (!sheet.equals(fs.readFileSync(cases[0][2]))) fail(`after ${name} was refused: not the samples' sheet`);
  }

  for (const [surname, code, expectedFile, expectedWarning] of cases) {
    const sheet = await save(page, surname, code);
    if (sheet === null) {
      fail(`${surname} ${code}: nothing downloaded`);
      continue;
    }
    const expected = fs.readFileSync(expectedFile);
    if (!sheet.equals(expected)) fail(`${surname} ${code}: not quest-cli's sheet`);
    const warning = await shown(page, '#warning');
    if (!warning.startsWith(expectedWarning) || (expectedWarning === '' && warning !== '')) {
      fail(`${surname} ${code}: warning "${warning}", expected "${expectedWarning}"`);
    }
    const text = await page.$eval('#sheet', (pre) => pre.textContent);
    if (text !== new TextDecoder('windows-1251').decode(expected)) fail(`${surname} ${code}: the page shows another sheet`);
    const drawn = await page.$$eval('#plans > svg .network', (networks) => networks.map((g) => g.querySelectorAll('circle').length));
    const words = await page.$eval('#plans', (figure) => figure.ariaLabel);
    if (words !== planWords(expected)) fail(`${surname} ${code}: the plans read out as "${words}", not "${planWords(expected)}"`);
    if (drawn.join() !== planPlaces(expected).join()) {
      fail(`${surname} ${code}: the plans show ${drawn.join('+')} points, the sheet ${planPlaces(expected).join('+')}`);
    }
  }

  // Printed, the sheet and its plans take one A4 page, without the form.
  const pdf = Buffer.from(await page.pdf({preferCSSPageSize: true, printBackground: false}));
  const pages = pdf.toString('latin1').match(/\/Type\s*\/Page(?![a-z])/g)?.length ?? 0;
  if (pages !== 1) fail(`printed on ${pages} pages, not one`);
  // Laid out as quest-cli print lays out the same sheet.
  fs.writeFileSync(path.join(scratch, 'printed.pdf'), pdf);
  for (const fault of unlikeQuestCliPrint(path.join(scratch, 'printed.pdf'), printedByCli)) fail(`printed: ${fault}`);
  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => ['#request', '#sheet', '#plans > svg'].map(
    (selector) => getComputedStyle(document.querySelector(selector)).display !== 'none'));
  if (printed.join() !== 'false,true,true') fail(`printed: form, sheet, plans shown ${printed.join()}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log(`page: ${cases.length} sheets typed, saved and downloaded in Chromium, byte for byte quest-cli's, ` +
            `with their plans, on one printed page; ${refusals.length} reference files refused; ` +
            'the page in the language the browser prefers; again offline after the first visit and opened from disk; ' +
            'the form typed into and Save pressed before the core had arrived');
