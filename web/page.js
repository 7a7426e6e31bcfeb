// Loads the game into the page: checks that the browser can run it, shows
// the download's progress and the game's last word.
(function() {
  'use strict';
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');

  function say(text, over) {
    status.textContent = text;
    status.className = over ? 'over' : '';
    status.style.display = text ? '' : 'none';
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Bramblewick Run cannot start: this browser does not run WebAssembly.', true);
    return;
  }
  if (typeof WebGLRenderingContext === 'undefined') {
    say('Bramblewick Run cannot start: this browser has no WebGL.', true);
    return;
  }
  var noWebGL = false;
  window.Module = {
    canvas: canvas,
    print: function(text) { console.log(text); },
    printErr: function(text) {
      // The compiler's notes on its GL emulation are not the game's trouble.
      if (/^WARNING: using emscripten GL/.test(text)) console.info(text);
      else console.error(text);
    },
    setStatus: function(text) {
      // "Downloading data... (done/total)" while the packed data arrives.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) say('Loading Bramblewick Run… ' + Math.floor(100 * m[1] / m[2]) + '%');
    },
    onRuntimeInitialized: function() {
      performance.mark('bramblewick-started');
      say('');
    },
    bbEnded: function(line) { say(line, true); },
    onAbort: function(what) {
      say('Bramblewick Run stopped. Reload the page to play again.', true);
    }
  };

  // The game's WebGL context is made while its files download and compile:
  // a software renderer may take seconds to start. It is the game's own:
  // without alpha, depth or multisampling, as on the desktop, and keeping its
  // picture between frames, since a frame that did not change is not drawn
  // again.
  function makeContext() {
    var gl = canvas.getContext('webgl', {
      alpha: false, depth: false, stencil: false, antialias: false,
      premultipliedAlpha: true, preserveDrawingBuffer: true
    });
    if (!gl) {
      noWebGL = true;
      say('Bramblewick Run cannot start: WebGL is switched off or not available here.', true);
    }
  }
  // Without a context the game never starts.
  Module.preRun = [function() {
    if (noWebGL) Module.addRunDependency('webgl');
  }];

  var script = document.createElement('script');
  script.src = 'bramblewick-run.js';
  script.onload = makeContext;
  script.onerror = function() { say('Bramblewick Run could not be loaded. Reload the page to try again.', true); };
  document.body.appendChild(script);
  canvas.focus();
})();
