'use strict';
// The viewer page. Each opened file's bytes go to the WebAssembly module
// (viewer.cpp), which finds the file's kind and renders the picture that
// `qvg show` writes; this script only moves bytes in, RGBA pixels out to the
// canvas, and lists a library's members. A failure of any kind leaves one
// message and the page ready for the next file.

const $ = (id) => document.getElementById(id);
const canvas = $('picture');
const LIBRARY = 2;  // what vieweropen returns for a library (1: a picture, 0: failed)

let compiled = null;  // the WebAssembly.Module, compiled once
let viewer = null;    // the running instance; dropped after any failure
let library = null;   // { name, bytes, kind, password } of the library shown, to reopen it
let chosen = -1;      // the member last clicked
let pngname = 'picture.png';
let lastfiles = [];   // opened again when the kind is changed
let queue = Promise.resolve();  // one action at a time, in order

function say(text, error) {
  const message = $('message');
  message.textContent = text;
  message.classList.toggle('error', !!error);
}

// Every action ends here; tests and scripts wait for the count to move.
function finished() {
  const message = $('message');
  message.dataset.done = String((Number(message.dataset.done) || 0) + 1);
}

function enqueue(action) {
  queue = queue.then(action).catch((e) => say(e && e.message ? e.message : String(e), true)).finally(finished);
  return queue;
}

function loadscript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('cannot load ' + src));
    document.head.append(script);
  });
}

// A page opened as a local file may not fetch viewer.wasm; viewer-wasm.js
// carries the same bytes as a script.
async function wasmbytes() {
  if (location.protocol === 'file:') {
    await loadscript('viewer-wasm.js');
    return Uint8Array.from(atob(window.viewerwasm), (c) => c.charCodeAt(0));
  }
  const response = await fetch('viewer.wasm');
  if (!response.ok) throw new Error('viewer.wasm: HTTP ' + response.status);
  return response.arrayBuffer();
}

async function start() {
  if (viewer) return viewer;
  if (!compiled) compiled = await WebAssembly.compile(await wasmbytes());
  viewer = await createviewer({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
      return {};
    },
  });
  return viewer;
}

function copyin(m, bytes) {
  const at = m._malloc(Math.max(1, bytes.length));
  if (!at) throw new Error('out of memory');
  m.HEAPU8.set(bytes, at);
  return at;
}

// Copies each byte array (or null) into the module, calls use with their
// addresses (0 for null) and frees them again.
function withcopies(m, arrays, use) {
  const addresses = arrays.map((bytes) => (bytes ? copyin(m, bytes) : 0));
  try {
    return use(...addresses);
  } finally {
    for (const at of addresses) if (at) m._free(at);
  }
}

const cstring = (value) => [...new TextEncoder().encode(value), 0];

// A NUL-terminated string of the module's, one character per byte.
function text(m, at) {
  const heap = m.HEAPU8;
  let end = at;
  while (heap[end]) end++;
  let result = '';
  for (let i = at; i < end; i++) result += String.fromCharCode(heap[i]);
  return result;
}

// The largest scale (up to 8) at which the picture fits beside the member list.
function fitscale(width, height) {
  const main = $('drop');
  const room = Math.max(320, main.clientWidth - $('members').offsetWidth - 48);
  const tall = Math.max(200, window.innerHeight - main.getBoundingClientRect().top - 40);
  let scale = 1;
  while (scale < 8 && width * (scale + 1) <= room && height * (scale + 1) <= tall) scale++;
  return scale;
}

function clearpicture() {
  canvas.width = 0;
  canvas.height = 0;
  $('timing').textContent = '';
  $('save').disabled = true;
}

// The module's picture at the scale chosen, by putImageData. Returns why it
// cannot be drawn (too large at that scale), or '' when drawn.
function draw(m) {
  const width = m._viewerwidth(), height = m._viewerheight();
  if (!width || !height) return 'nothing to draw';
  const scale = Number($('scale').value) || fitscale(width, height);
  const at = m._viewerdraw(scale);
  if (!at) return text(m, m._viewermessage());
  const w = width * scale, h = height * scale;
  canvas.width = w;
  canvas.height = h;
  const pixels = new Uint8ClampedArray(m.HEAPU8.buffer, at, w * h * 4);
  canvas.getContext('2d').putImageData(new ImageData(pixels, w, h), 0, 0);
  $('save').disabled = false;
  return '';
}

const KINDS = { sprites: 'sprite file', font: 'font', block: 'block', palette: 'palette', cel: 'CEL picture', sound: 'sound file' };

function describe(m, name) {
  const kind = text(m, m._viewerkind());
  return `${name}: ${KINDS[kind] || kind}, ${m._viewerwidth()} x ${m._viewerheight()}`;
}

function listmembers(m) {
  const list = $('members');
  list.replaceChildren();
  const count = m._viewermembercount();
  if (!count) return;
  const heading = document.createElement('li');
  heading.className = 'heading';
  heading.textContent = 'Filename       Status   Size';
  list.append(heading);
  for (let i = 0; i < count; i++) {
    const item = document.createElement('li');
    item.className = 'member';
    item.tabIndex = 0;
    const name = text(m, m._viewermembername(i));
    item.textContent = `${name.padEnd(13)} ${String(m._viewermemberstatus(i)).padStart(6)} ${String(m._viewermembersize(i) >>> 0).padStart(8)}`;
    item.dataset.index = String(i);
    item.addEventListener('click', () => enqueue(() => openmember(i)));
    item.addEventListener('keydown', (e) => { if (e.key === 'Enter') item.click(); });
    list.append(item);
  }
}

function marker() {
  for (const item of document.querySelectorAll('.member'))
    item.setAttribute('aria-current', String(Number(item.dataset.index) === chosen));
}

// Runs one call into the module; a trap or abort drops the instance (the next
// call starts a fresh one) and becomes an error.
function guarded(name, call) {
  try {
    return call();
  } catch (e) {
    viewer = null;
    throw new Error(`${name}: could not be read (${e && e.message ? e.message : e})`);
  }
}

async function openfiles(files) {
  const started = performance.now();
  if (!files.length) return;
  lastfiles = files;
  const ispal = (f) => /\.pal$/i.test(f.name);
  const stem = (n) => n.replace(/\.[^.]*$/, '').toLowerCase();
  const main = files.find((f) => !ispal(f)) || files[0];
  const palettes = files.filter((f) => f !== main && ispal(f));
  const palette = palettes.find((f) => stem(f.name) === stem(main.name)) || (palettes.length === 1 ? palettes[0] : null);
  const read = (file) => file.arrayBuffer().then((b) => new Uint8Array(b), () => {
    throw new Error(`${file.name}: cannot be read`);
  });
  const [bytes, palbytes] = await Promise.all([read(main), palette ? read(palette) : null]);
  library = null;
  chosen = -1;
  $('unlock').hidden = true;
  $('members').replaceChildren();
  clearpicture();
  pngname = main.name + '.png';  // as qvg show names its output
  const m = await start();
  const kind = $('kind').value;
  const result = guarded(main.name, () => withcopies(m, [bytes, palbytes, cstring(kind)], (at, palat, kindat) =>
    m._vieweropen(at, bytes.length, palat, palbytes ? palbytes.length : 0, kindat)));
  if (!result) return say(`${main.name}: ${text(m, m._viewermessage())}`, true);
  if (result === LIBRARY) {
    library = { name: main.name, bytes, kind, password: '' };
    // A password typed before the library was opened is tried at once.
    if (m._viewerprotected() && $('password').value) return unlock();
    return listlibrary(m);
  }
  const coloured = palette && text(m, m._viewerkind()) === 'block';
  show(m, main.name, coloured ? ` (colours of ${palette.name})` : '', started);
}

// Draws the picture the module holds and says what it is and how long it took.
function show(m, label, extra, started) {
  const problem = guarded(label, () => draw(m));
  if (problem) return say(`${label}: ${problem}`, true);
  const took = performance.now() - started;
  window.viewertiming = took;
  $('timing').textContent = `opened and drawn in ${took.toFixed(1)} ms`;
  say(describe(m, label) + extra);
}

// Lists the library's members once it is unlocked (or has no password), as HOARD does.
function listlibrary(m) {
  listmembers(m);
  const count = m._viewermembercount();
  $('unlock').hidden = !m._viewerprotected();
  if (m._viewerprotected() && !library.password)
    return say(`${library.name}: a library with a password; type it above and press Enter to list its members.`);
  say(count ? `${library.name}: library of ${count} member${count === 1 ? '' : 's'}; choose one to see it.`
            : `${library.name}: library without members.`);
}

// The module holding the library; a failure dropped the instance that held
// it, so a fresh one is given it again.
async function librarymodule() {
  if (viewer) return viewer;
  const m = await start();
  withcopies(m, [library.bytes, cstring(library.kind)], (at, kindat) =>
    m._vieweropen(at, library.bytes.length, 0, 0, kindat));
  if (library.password) withcopies(m, [cstring(library.password)], (at) => m._viewerunlock(at));
  return m;
}

async function unlock() {
  if (!library) return;
  const m = await librarymodule();
  if (!m._viewerprotected()) return listlibrary(m);
  const password = $('password').value;
  chosen = -1;
  clearpicture();
  $('members').replaceChildren();
  if (!guarded(library.name, () => withcopies(m, [cstring(password)], (at) => m._viewerunlock(at)))) {
    library.password = '';
    return say(`${library.name}: ${text(m, m._viewermessage())}`, true);
  }
  library.password = password;
  listlibrary(m);
}

async function openmember(index) {
  if (!library) return;
  chosen = index;
  marker();
  const started = performance.now();
  const m = await librarymodule();
  const member = text(m, m._viewermembername(index));
  const label = `${library.name}:${member}`;
  const result = guarded(label, () => m._vieweropenmember(index));
  clearpicture();
  if (!result) return say(`${label}: ${text(m, m._viewermessage())}`, true);
  pngname = member + '.png';
  show(m, label, '', started);
}

// The picture again at another scale; the one on the canvas stays when it cannot be.
function redraw() {
  if (!viewer || !viewer._viewerwidth()) return;
  const problem = guarded('picture', () => draw(viewer));
  if (problem) say(problem, true);
}

function savepng() {
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = pngname;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }, 'image/png');
}

$('open').addEventListener('change', () => {
  const files = [...$('open').files];
  $('open').value = '';  // the same file chosen again opens again
  enqueue(() => openfiles(files));
});
$('scale').addEventListener('change', () => enqueue(redraw));
$('kind').addEventListener('change', () => enqueue(() => openfiles(lastfiles)));
$('password').addEventListener('keydown', (e) => {
  if (e.key === 'Enter') enqueue(unlock);
});
$('unlock').addEventListener('click', () => enqueue(unlock));
$('save').addEventListener('click', savepng);

const area = $('drop');
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  area.classList.add('dropping');
});
document.addEventListener('dragleave', (e) => {
  if (!e.relatedTarget) area.classList.remove('dropping');
});
document.addEventListener('drop', (e) => {
  e.preventDefault();
  area.classList.remove('dropping');
  const files = [...e.dataTransfer.files];
  if (files.length) enqueue(() => openfiles(files));
});

// The module loads at once, so that the first file opens without waiting for it.
enqueue(async () => {
  await start();
  document.body.dataset.ready = 'true';
});
