// The page's side of the web host (declared in WebPage.h): the canvas, the save hand-over, the
// browser's services and the sound. The page's own script (page/page.js) sets the Module hooks
// used here; each is optional.
var LibrarySwingshot = {
  $SwingshotAudio__deps: ['$FS'],
  $SwingshotAudio: {
    context: null, // the one that plays, once unlocked
    musicGain: null,
    effectsGain: null,
    buffers: {},   // path -> AudioBuffer
    loading: {},   // path -> Promise of the AudioBuffer (null when it cannot be decoded)
    music: null,   // {path, loop, source, startedAt, offset, paused}
    effects: {},   // id -> {source, paused, path, loop}
    musicVolume: 1,
    effectsVolume: 1,
    failed: {},

    decoder: null,
    pendingMusic: false,

    // Files are decoded off line at once; the context that plays them is made by the first touch,
    // click or key (browsers refuse to start one before). Until then nothing sounds.
    decoderContext: function() {
      if (SwingshotAudio.decoder) return SwingshotAudio.decoder;
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline) return null;
      SwingshotAudio.decoder = new Offline(2, 1, 44100);
      SwingshotAudio.listenForUnlock();
      return SwingshotAudio.decoder;
    },

    listenForUnlock: function() {
      var types = ['touchend', 'mousedown', 'keydown'];
      var unlock = function() {
        var A = SwingshotAudio;
        if (!A.context) {
          var Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) return;
          var ctx = new Context();
          A.musicGain = ctx.createGain();
          A.musicGain.gain.value = A.musicVolume;
          A.musicGain.connect(ctx.destination);
          A.effectsGain = ctx.createGain();
          A.effectsGain.gain.value = A.effectsVolume;
          A.effectsGain.connect(ctx.destination);
          A.context = ctx;
          // Music asked for before the unlock starts now.
          var m = A.music;
          if (m && !m.paused && !m.source && A.buffers[m.path]) A.startMusic(A.buffers[m.path], 0);
        }
        if (A.context.state === 'suspended') A.context.resume().catch(function() {});
        if (A.context.state === 'running') {
          types.forEach(function(type) { window.removeEventListener(type, unlock, true); });
        }
      };
      types.forEach(function(type) { window.addEventListener(type, unlock, true); });
    },

    load: function(path) {
      var ctx = SwingshotAudio.decoderContext();
      if (!ctx) return Promise.resolve(null);
      if (SwingshotAudio.loading[path]) return SwingshotAudio.loading[path];
      // A sound the page fetches after the first battle frame is decoded once it is in.
      var later = Module['swingshotLater'] && Module['swingshotLater'](path);
      if (later) {
        var waited = later.then(function() {
          delete SwingshotAudio.loading[path];
          return SwingshotAudio.load(path);
        });
        SwingshotAudio.loading[path] = waited;
        return waited;
      }
      var promise;
      try {
        var bytes = FS.readFile(path);
        // decodeAudioData takes (and detaches) a buffer of its own.
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        promise = new Promise(function(resolve) {
          ctx.decodeAudioData(copy, function(buffer) {
            SwingshotAudio.buffers[path] = buffer;
            resolve(buffer);
          }, function() {
            SwingshotAudio.warnOnce(path, 'cannot decode');
            resolve(null);
          });
        });
      } catch (e) {
        SwingshotAudio.warnOnce(path, 'cannot read');
        promise = Promise.resolve(null);
      }
      SwingshotAudio.loading[path] = promise;
      return promise;
    },

    warnOnce: function(path, why) {
      if (SwingshotAudio.failed[path]) return;
      SwingshotAudio.failed[path] = true;
      console.warn('audio: ' + path + ': ' + why);
    },

    startMusic: function(buffer, offset) {
      var m = SwingshotAudio.music;
      var ctx = SwingshotAudio.context;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(SwingshotAudio.musicGain);
      source.start(0, offset % buffer.duration);
      m.source = source;
      m.startedAt = ctx.currentTime - offset;
    },

    stopSource: function(source) {
      if (!source) return;
      try { source.stop(); } catch (e) {}
      source.disconnect();
    },
  },

  swingshot_page_canvas_size: function(maxPixels, widthPtr, heightPtr) {
    var canvas = Module['canvas'];
    var density = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * density));
    var h = Math.max(1, Math.round(canvas.clientHeight * density));
    if (maxPixels > 0 && w * h > maxPixels) {
      var k = Math.sqrt(maxPixels / (w * h));
      w = Math.max(1, Math.floor(w * k));
      h = Math.max(1, Math.floor(h * k));
    }
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    HEAP32[widthPtr >> 2] = w;
    HEAP32[heightPtr >> 2] = h;
  },

  swingshot_page_canvas_point: function(clientX, clientY, xPtr, yPtr) {
    var canvas = Module['canvas'];
    var box = canvas.getBoundingClientRect();
    HEAPF32[xPtr >> 2] = box.width > 0 ? (clientX - box.left) * canvas.width / box.width : 0;
    HEAPF32[yPtr >> 2] = box.height > 0 ? (clientY - box.top) * canvas.height / box.height : 0;
  },

  swingshot_page_present: function(rgba, width, height) {
    var canvas = Module['canvas'];
    var p = Module['swingshotPicture'] || (Module['swingshotPicture'] = {});
    if (!p.context) p.context = canvas.getContext('2d', {alpha: false});
    if (!p.image || p.image.width !== width || p.image.height !== height) {
      p.image = p.context.createImageData(width, height);
    }
    p.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    p.context.putImageData(p.image, 0, 0);
  },

  swingshot_page_persist: function(bytes, size) {
    if (Module['persistSave']) Module['persistSave'](HEAPU8.slice(bytes, bytes + size));
  },

  swingshot_page_open_url: function(url) {
    var address = UTF8ToString(url);
    // The game's check already allowed only http and https; the page checks again.
    if (!/^https?:\/\//i.test(address)) return 0;
    // With noopener the browser answers null whether or not it opened the tab.
    window.open(address, '_blank', 'noopener');
    return 1;
  },

  swingshot_page_vibrate: function(milliseconds) {
    if (!navigator.vibrate) return 0;
    // Before the player's first touch the browser refuses, with an error on the console.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    try { return navigator.vibrate(milliseconds) ? 1 : 0; } catch (e) { return 0; }
  },

  swingshot_page_notice: function(line) {
    var text = UTF8ToString(line);
    if (Module['onNotice']) Module['onNotice'](text);
  },

  swingshot_page_battle_ready: function(frame) {
    if (Module['onBattleReady']) Module['onBattleReady'](frame);
  },

  swingshot_page_frame_done: function(frame, milliseconds) {
    if (Module['onFrame']) Module['onFrame'](frame, milliseconds);
  },

  swingshot_audio_preload__deps: ['$SwingshotAudio'],
  swingshot_audio_preload: function(path) {
    SwingshotAudio.load(UTF8ToString(path));
  },

  swingshot_audio_play_music__deps: ['$SwingshotAudio'],
  swingshot_audio_play_music: function(path, loop, volume) {
    var file = UTF8ToString(path);
    var A = SwingshotAudio;
    if (A.music) A.stopSource(A.music.source);
    A.musicVolume = volume;
    if (A.musicGain) A.musicGain.gain.value = volume;
    var m = A.music = {path: file, loop: !!loop, source: null, startedAt: 0, offset: 0, paused: false};
    A.load(file).then(function(buffer) {
      // Stopped, replaced or paused while it was decoding; or still locked (the unlock starts it).
      if (!buffer || A.music !== m || m.paused || !A.context || m.source) return;
      A.startMusic(buffer, 0);
    });
  },

  swingshot_audio_stop_music__deps: ['$SwingshotAudio'],
  swingshot_audio_stop_music: function() {
    var A = SwingshotAudio;
    if (A.music) A.stopSource(A.music.source);
    A.music = null;
  },

  swingshot_audio_pause_music__deps: ['$SwingshotAudio'],
  swingshot_audio_pause_music: function() {
    var A = SwingshotAudio;
    var m = A.music;
    if (!m || m.paused) return;
    m.paused = true;
    if (m.source && A.context) {
      m.offset = A.context.currentTime - m.startedAt;
      A.stopSource(m.source);
      m.source = null;
    }
  },

  swingshot_audio_resume_music__deps: ['$SwingshotAudio'],
  swingshot_audio_resume_music: function() {
    var A = SwingshotAudio;
    var m = A.music;
    if (!m || !m.paused) return;
    m.paused = false;
    if (!A.context) return;
    var buffer = A.buffers[m.path];
    if (buffer) {
      A.startMusic(buffer, m.offset);
    } else {
      A.load(m.path).then(function(b) {
        if (b && A.music === m && !m.paused && !m.source) A.startMusic(b, m.offset);
      });
    }
  },

  swingshot_audio_set_music_volume__deps: ['$SwingshotAudio'],
  swingshot_audio_set_music_volume: function(volume) {
    SwingshotAudio.musicVolume = volume;
    if (SwingshotAudio.musicGain) SwingshotAudio.musicGain.gain.value = volume;
  },

  swingshot_audio_play_effect__deps: ['$SwingshotAudio'],
  swingshot_audio_play_effect: function(id, path, loop, volume) {
    var A = SwingshotAudio;
    var file = UTF8ToString(path);
    A.effectsVolume = volume;
    if (A.effectsGain) A.effectsGain.gain.value = volume;
    var e = A.effects[id] = {source: null, paused: false, path: file, loop: !!loop};
    A.load(file).then(function(buffer) {
      // A locked page plays no effect (a late one would sound out of place after the unlock).
      if (!buffer || A.effects[id] !== e || e.paused || !A.context) {
        if (A.effects[id] === e && !e.paused) delete A.effects[id];
        return;
      }
      var source = A.context.createBufferSource();
      source.buffer = buffer;
      source.loop = e.loop;
      source.connect(A.effectsGain);
      source.onended = function() {
        if (A.effects[id] === e) delete A.effects[id];
      };
      source.start();
      e.source = source;
    });
  },

  swingshot_audio_stop_effect__deps: ['$SwingshotAudio'],
  swingshot_audio_stop_effect: function(id) {
    var e = SwingshotAudio.effects[id];
    if (!e) return;
    SwingshotAudio.stopSource(e.source);
    delete SwingshotAudio.effects[id];
  },

  // An effect is short: pausing stops it where it is, resuming plays it on from the start.
  swingshot_audio_pause_effect__deps: ['$SwingshotAudio'],
  swingshot_audio_pause_effect: function(id) {
    var e = SwingshotAudio.effects[id];
    if (!e) return;
    e.paused = true;
    SwingshotAudio.stopSource(e.source);
    e.source = null;
  },

  swingshot_audio_resume_effect__deps: ['$SwingshotAudio', 'swingshot_audio_play_effect'],
  swingshot_audio_resume_effect: function(id) {
    var e = SwingshotAudio.effects[id];
    if (!e || !e.paused) return;
    var A = SwingshotAudio;
    e.paused = false;
    var buffer = A.buffers[e.path];
    if (!buffer || !A.context) return;
    var source = A.context.createBufferSource();
    source.buffer = buffer;
    source.loop = e.loop;
    source.connect(A.effectsGain);
    source.start();
    e.source = source;
  },

  swingshot_audio_stop_all_effects__deps: ['$SwingshotAudio'],
  swingshot_audio_stop_all_effects: function() {
    var A = SwingshotAudio;
    for (var id in A.effects) A.stopSource(A.effects[id].source);
    A.effects = {};
  },

  swingshot_audio_unload__deps: ['$SwingshotAudio'],
  swingshot_audio_unload: function(path) {
    var file = UTF8ToString(path);
    delete SwingshotAudio.buffers[file];
    delete SwingshotAudio.loading[file];
  },

  swingshot_audio_set_effects_volume__deps: ['$SwingshotAudio'],
  swingshot_audio_set_effects_volume: function(volume) {
    SwingshotAudio.effectsVolume = volume;
    if (SwingshotAudio.effectsGain) SwingshotAudio.effectsGain.gain.value = volume;
  },
};

mergeInto(LibraryManager.library, LibrarySwingshot);
