// The page around a toolkit program built by qvg_add_web_program: the canvas
// that shows the surface, the keys and the mouse as events the program takes
// (platform/web/webwindow.cpp), the pads it reads (platform/web/webpads.cpp),
// its sound (platform/web/webaudio.cpp), its output, files chosen or dropped
// into its folder, pictures it saves offered as downloads, and its end or trap
// said on the page. Runs before the program's module starts (--pre-js).
(function () {
  const WIDTH = 320, HEIGHT = 200;
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const frame = document.createElement('canvas');  // the picture at scale 1, for larger scales
  frame.width = WIDTH;
  frame.height = HEIGHT;
  const framecontext = frame.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const output = document.getElementById('output');

  // USB usages by KeyboardEvent.code: the numbers the desktop's SDL gives too.
  const usages = {};
  'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').forEach((c, i) => { usages['Key' + c] = 4 + i; });
  '1234567890'.split('').forEach((c, i) => { usages['Digit' + c] = 30 + i; });
  ['Enter', 'Escape', 'Backspace', 'Tab', 'Space', 'Minus', 'Equal', 'BracketLeft', 'BracketRight', 'Backslash',
   '', 'Semicolon', 'Quote', 'Backquote', 'Comma', 'Period', 'Slash', 'CapsLock',
   'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'PrintScreen', 'ScrollLock', 'Pause',
   'Insert', 'Home', 'PageUp', 'Delete', 'End', 'PageDown', 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp',
   'NumLock', 'NumpadDivide', 'NumpadMultiply', 'NumpadSubtract', 'NumpadAdd', 'NumpadEnter',
   'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad5', 'Numpad6', 'Numpad7', 'Numpad8', 'Numpad9', 'Numpad0',
   'NumpadDecimal'].forEach((code, i) => { if (code) usages[code] = 40 + i; });
  ['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight', 'ShiftRight', 'AltRight']
    .forEach((code, i) => { usages[code] = 224 + i; });

  const EVENT_KEYDOWN = 1, EVENT_KEYUP = 2, EVENT_PRESS = 3, EVENT_RELEASE = 4, EVENT_WHEEL = 5, EVENT_BLUR = 6;
  const page = {
    events: [],
    scale: 1,
    fixedscale: 0,    // from the address: wins over the program's
    programscale: 0,
    image: null,      // the frame shown, kept
    pixels: null,     // its bytes as 32-bit pixels
    views: null,      // of the surface and the colour table in the module's memory
    mousex: WIDTH / 2,  // where a mouse driver's reset puts it
    mousey: HEIGHT / 2,
    buttons: 0,
    ended: false,
    frames: 0,
    frametimes: [],  // ms
    moduletimes: [],  // ms of each frame spent in the module (the table, the frame kept)
  };
  Module.qvgpage = page;

  function say(text, error) {
    status.textContent = text;
    status.classList.toggle('error', !!error);
  }

  function fitscale() {
    if (page.fixedscale || page.programscale) return page.fixedscale || page.programscale;
    const room = Math.min((window.innerWidth - 32) / WIDTH, (window.innerHeight - 160) / HEIGHT);
    return Math.max(1, Math.min(16, Math.floor(room)));
  }

  function draw() {
    if (!page.image) return;
    if (page.scale === 1) {
      context.putImageData(page.image, 0, 0);
    } else {
      framecontext.putImageData(page.image, 0, 0);
      context.imageSmoothingEnabled = false;
      context.drawImage(frame, 0, 0, WIDTH * page.scale, HEIGHT * page.scale);
    }
  }

  function resize() {
    const scale = fitscale();
    if (scale === page.scale && canvas.width === WIDTH * scale) return;
    page.scale = scale;
    canvas.width = WIDTH * scale;
    canvas.height = HEIGHT * scale;
    draw();
  }

  const asked = Number(params.get('scale'));
  if (Number.isInteger(asked) && asked >= 1 && asked <= 16) page.fixedscale = asked;
  resize();
  window.addEventListener('resize', resize);

  page.begin = () => { canvas.hidden = false; resize(); };
  page.settitle = (title) => { document.title = title || Module.thisProgram; };
  page.setscale = (scale) => { page.programscale = scale; resize(); };
  page.setfullscreen = (on) => {
    if (on && !document.fullscreenElement && canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {});
    if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
  };

  // The surface (indices at pixels in the module's memory) through the
  // 256-entry table (32-bit colours, red first, at colours) into the one
  // ImageData kept, which also redraws the canvas after a resize; unchanged,
  // it is put as it is. The frame's time, the module's share included, among
  // the last ones.
  page.present = (heap, pixels, colours, changed, convertms) => {
    const started = performance.now();
    if (!page.image) {
      page.image = new ImageData(WIDTH, HEIGHT);
      page.pixels = new Uint32Array(page.image.data.buffer);
    }
    if (changed) {
      // Views of the module's memory, made anew only when it grows (a new buffer).
      const views = page.views;
      if (!views || views.buffer !== heap.buffer || views.at !== pixels || views.colours !== colours) {
        page.views = { buffer: heap.buffer, at: pixels, colours: colours,
                       indices: heap.subarray(pixels, pixels + WIDTH * HEIGHT),
                       table: new Uint32Array(heap.buffer, colours, 256) };
      }
      const indices = page.views.indices, table = page.views.table, out = page.pixels;
      for (let i = 0; i < out.length; ++i) out[i] = table[indices[i]];
    }
    draw();
    page.frametimes.push(convertms + performance.now() - started);
    page.moduletimes.push(convertms);
    if (page.frametimes.length > 1000) page.frametimes.shift(), page.moduletimes.shift();
    if (page.frames++ === 0) window.qvgfirstframe = performance.now();
  };

  page.nextevent = (heap32, fields) => {
    const event = page.events.shift();
    if (!event) return 0;
    for (let i = 0; i < 3; ++i) heap32[(fields >> 2) + i] = event[i + 1] || 0;
    return event[0];
  };

  // The Gamepad API's pads by index, in the toolkit's order: buttons A, B, X,
  // Y, Back, Guide, Start, the sticks pressed, the shoulders, the d-pad (the
  // standard mapping's numbers below); axes the sticks, then the triggers.
  const PAD_BUTTONS = [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15];
  const PAD_FIELDS = 8;
  const stick = (v) => Math.max(-32768, Math.min(32767, Math.round((v || 0) * (v < 0 ? 32768 : 32767))));
  page.pads = (heap32, fields, count) => {
    let pads = [];
    try {
      pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    } catch (e) {
      // A page the browser gives no pads (not from https or localhost): none.
    }
    for (let slot = 0; slot < count; ++slot) {
      const at = (fields >> 2) + slot * PAD_FIELDS;
      heap32.fill(0, at, at + PAD_FIELDS);
      let pad = null;
      for (const p of pads || []) if (p && p.connected && p.index === slot) pad = p;
      if (!pad) continue;
      const button = (n) => pad.buttons[n] || { pressed: false, value: 0 };
      heap32[at] = 1;
      PAD_BUTTONS.forEach((n, i) => { if (button(n).pressed) heap32[at + 1] |= 1 << i; });
      for (let i = 0; i < 4; ++i) heap32[at + 2 + i] = stick(pad.axes[i]);
      heap32[at + 6] = stick(button(6).value);
      heap32[at + 7] = stick(button(7).value);
    }
  };

  page.mouse = () => page.mousey << 12 | page.mousex << 3 | page.buttons;
  page.pointer = (visible) => { canvas.style.cursor = visible ? '' : 'none'; };

  // A file the program wrote, handed to the browser as a download.
  page.offer = (name) => {
    let bytes;
    try {
      bytes = FS.readFile(name);
    } catch (e) {
      return;  // saved under a name the page cannot read back: the program's file stands
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    link.download = name.split('/').pop();
    link.click();
  };

  // Sound: the program's mixer feeds a ScriptProcessorNode, which asks for
  // AUDIO_FRAMES frames at a time while the program waits. The browser lets
  // sound start only after a gesture: the context runs from the user's first
  // key, click or Start. The page reports the context's state (data-audio)
  // and the output's latency in ms (data-audiolatency): the node's two
  // buffers and the context's own latency.
  const AUDIO_FRAMES = 1024;
  page.audio = null;
  page.audionode = null;
  page.audioframes = 0;
  function audiostate() {
    const audio = page.audio;
    if (!audio) return;
    document.body.dataset.audio = audio.state;
    const seconds = 2 * AUDIO_FRAMES / audio.sampleRate + (audio.baseLatency || 0) + (audio.outputLatency || 0);
    document.body.dataset.audiolatency = String(Math.round(seconds * 1000));
  }
  function gesture() {
    if (page.audio && page.audio.state === 'suspended') page.audio.resume().then(audiostate, audiostate);
  }
  page.audioopen = () => {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    if (!page.audio) {
      try {
        page.audio = new Context();
      } catch (e) {
        return 0;
      }
      page.audio.onstatechange = audiostate;
      audiostate();
    }
    return page.audio.sampleRate;
  };
  page.audiostart = () => {
    const audio = page.audio;
    const node = audio.createScriptProcessor(AUDIO_FRAMES, 0, 2);
    node.onaudioprocess = (e) => {
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      if (page.ended || page.audionode !== node) {
        left.fill(0);
        right.fill(0);
        return;
      }
      const frames = left.length;
      const at = Module._qvgaudiofill(frames) >> 1;
      const heap = HEAP16;
      for (let n = 0; n < frames; ++n) {
        left[n] = heap[at + 2 * n] / 32768;
        right[n] = heap[at + 2 * n + 1] / 32768;
      }
      page.audioframes += frames;
    };
    node.connect(audio.destination);
    page.audionode = node;
    audiostate();
  };
  page.audioclose = () => {
    if (page.audionode) page.audionode.disconnect();
    page.audionode = null;
  };
  window.addEventListener('keydown', gesture);
  window.addEventListener('mousedown', gesture);
  document.getElementById('start').addEventListener('click', gesture);

  function shiftstate(e) {
    return (e.shiftKey ? 0x01 : 0) | (e.ctrlKey ? 0x04 : 0) | (e.altKey ? 0x08 : 0) |
           (e.getModifierState && e.getModifierState('NumLock') ? 0x20 : 0) |
           (e.getModifierState && e.getModifierState('CapsLock') ? 0x40 : 0);
  }

  function key(kind, e) {
    if (e.target instanceof HTMLInputElement || e.metaKey) return;
    const usage = usages[e.code];
    if (!usage) return;
    e.preventDefault();
    if (page.ended) return;
    const letter = e.key && e.key.length === 1 && /[a-z]/i.test(e.key) ? e.key.toLowerCase().charCodeAt(0) : 0;
    page.events.push([kind, usage, letter, shiftstate(e)]);
  }
  window.addEventListener('keydown', (e) => key(EVENT_KEYDOWN, e));
  window.addEventListener('keyup', (e) => key(EVENT_KEYUP, e));

  function pointat(e) {
    const r = canvas.getBoundingClientRect();
    if (!r.width || !r.height) return;
    page.mousex = Math.max(0, Math.min(WIDTH - 1, Math.floor((e.clientX - r.left) * WIDTH / r.width)));
    page.mousey = Math.max(0, Math.min(HEIGHT - 1, Math.floor((e.clientY - r.top) * HEIGHT / r.height)));
  }
  // The driver numbers buttons 0 left, 1 right, 2 middle; DOM 0 left, 1 middle, 2 right.
  const driverbutton = (e) => (e.button < 3 ? [0, 2, 1][e.button] : -1);
  window.addEventListener('mousemove', (e) => { pointat(e); page.buttons = e.buttons & 7; });
  canvas.addEventListener('mousedown', (e) => {
    e.preventDefault();
    canvas.focus();
    const button = driverbutton(e);
    if (button < 0 || page.ended) return;
    pointat(e);
    page.buttons |= 1 << button;
    page.events.push([EVENT_PRESS, button, page.mousex, page.mousey]);
  });
  window.addEventListener('mouseup', (e) => {
    const button = driverbutton(e);
    if (button < 0 || !(page.buttons & (1 << button))) return;
    pointat(e);
    page.buttons &= ~(1 << button);
    if (!page.ended) page.events.push([EVENT_RELEASE, button, page.mousex, page.mousey]);
  });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (e.deltaY && !page.ended) page.events.push([EVENT_WHEEL, e.deltaY < 0 ? 1 : -1]);
  }, { passive: false });
  window.addEventListener('blur', () => page.events.push([EVENT_BLUR]));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Files chosen or dropped go into the program's folder under their names.
  function takefiles(files) {
    const names = [];
    let left = files.length;
    for (const file of files) {
      file.arrayBuffer().then((buffer) => {
        FS.writeFile('/' + file.name, new Uint8Array(buffer));
        names.push(file.name);
        if (--left === 0) {
          say('In the program\'s folder: ' + names.join(', '));
          document.body.dataset.files = String(Number(document.body.dataset.files || 0) + names.length);
        }
      });
    }
  }
  document.getElementById('open').addEventListener('change', (e) => takefiles(e.target.files));
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) takefiles(e.dataTransfer.files);
  });

  Module.canvas = canvas;
  Module.print = (text) => { output.textContent += text + '\n'; };
  Module.printErr = Module.print;

  const given = params.getAll('arg');
  Module.arguments = given.length ? given : (Module.qvgarguments || []);

  function end(text, error) {
    if (page.ended) return;
    page.ended = true;
    say(text, error);
    document.body.dataset.ended = error ? 'trap' : 'exit';
  }
  Module.onExit = (code) => end('The program ended (exit status ' + code + ').', false);
  Module.onAbort = (what) => end('The program stopped: ' + (what || 'aborted') + '.', true);
  // A trap in code resumed after a wait reaches the page as an uncaught error.
  window.addEventListener('error', (e) => {
    if (e.error === 'unwind' || (e.error && e.error.name === 'ExitStatus')) return;
    end('The program stopped: ' + (e.message || e.error) + '.', true);
  });
  window.addEventListener('unhandledrejection', (e) => end('The program stopped: ' + e.reason + '.', true));

  // main's status after a wait: once main has slept, its return comes back
  // from the rewind, which Asyncify hands to a waiting promise or else drops,
  // and the runtime then ends with the status of before (0). Taking it here,
  // synchronously, makes the end that follows report it. A throw (a trap, or
  // exit()'s own unwinding) goes on as Asyncify would send it.
  function keepmainstatus() {
    const main = Module['_main'];
    if (!main) return;
    Module['_main'] = function () {
      const returned = main.apply(null, arguments);
      if (Asyncify.currData && !Asyncify.asyncPromiseHandlers) {
        Asyncify.asyncPromiseHandlers = {
          resolve: (status) => { EXITSTATUS = status; },
          reject: (error) => { throw error; },
        };
      }
      return returned;
    };
  }

  // The page's files belong to no one. Emscripten's umask() answers 0777, so
  // a file made by the file layer's replacement would carry no permissions.
  Module.onRuntimeInitialized = () => { FS.ignorePermissions = true; keepmainstatus(); };

  const start = () => { say('Running'); document.body.dataset.started = '1'; };
  if (params.has('wait')) {
    // Files first: the program starts when asked.
    Module.noInitialRun = true;
    const button = document.getElementById('start');
    button.hidden = false;
    say('Choose or drop the files the program opens, then start it.');
    button.addEventListener('click', () => {
      button.hidden = true;
      start();
      Module.callMain(Module.arguments);
    });
  } else {
    Module.preRun = (Module.preRun || []).concat([start]);
  }
})();
