// The page around the game: sizes the canvas, downloads the program and the assets the first
// screens read with a progress bar (the rest once the battle is on), restores and keeps the save in
// IndexedDB, and turns the address's query into the game's options (?seed=7&ads=none&ad-seconds=0
// &clock-offset=86400&frames=600&autoplay&stages=3&renderer=software&asset-set=half).
'use strict';

(function () {
  var DESIGN_WIDTH = 1242;
  var DESIGN_HEIGHT = 2208;
  var SAVE_DIR = '/save';
  var SAVE_FILE = '/save/settings.db';
  // Some browsers have left an IndexedDB open unanswered for ever: past this the game starts unsaved.
  var STORAGE_LIMIT_MS = 5000;

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var barFill = document.getElementById('bar-fill');
  var loadingText = document.getElementById('loading-text');
  var notice = document.getElementById('notice');

  // What the tests read back: when the page started, showed its first notice and was ready for
  // battle, the last frame run, how many saves the game handed over and how many were written.
  var times = window.swingshotTimes = {start: performance.now()};

  // The line lies over the bottom of the game, where buttons are: a tap on it puts it away.
  notice.addEventListener('click', function () {
    notice.hidden = true;
  });

  function showNotice(line) {
    if (!notice.hidden && notice.textContent === line) return;
    if (times.notice === undefined) times.notice = performance.now();
    notice.textContent = line;
    notice.hidden = false;
  }

  // The whole page in portrait; a portrait box of the game's shape in a landscape window.
  function layout() {
    var w = window.innerWidth;
    var h = window.innerHeight;
    if (w > h) w = Math.round(h * DESIGN_WIDTH / DESIGN_HEIGHT);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

  // The pictures to download and draw, chosen as the game chooses them (engine/platform/AssetSet.h):
  // the half set below 0.75 device pixels a design point of the canvas, else the full one; the
  // address may name one. Kept for the page's life, as the game keeps its set.
  var HALF_SET_BELOW = 0.75;
  var assetSet = (function () {
    var asked = new URLSearchParams(window.location.search).get('asset-set');
    if (asked === 'full' || asked === 'half') return asked;
    var ratio = window.devicePixelRatio || 1;
    var rect = canvas.getBoundingClientRect();
    var scale = Math.min(rect.width * ratio / DESIGN_WIDTH, rect.height * ratio / DESIGN_HEIGHT);
    return scale < HALF_SET_BELOW ? 'half' : 'full';
  })();

  // Only the options that mean something in a browser; values are checked by the game.
  function gameArguments() {
    var query = new URLSearchParams(window.location.search);
    var withValue = ['seed', 'ads', 'ad-seconds', 'clock-offset', 'frames', 'stages', 'renderer'];
    var flags = ['autoplay', 'verbose', 'quiet'];
    var args = [];
    args.push('--asset-set', assetSet);
    withValue.forEach(function (name) {
      if (query.has(name)) args.push('--' + name, query.get(name));
    });
    flags.forEach(function (name) {
      if (query.has(name)) args.push('--' + name);
    });
    return args;
  }

  // The save: the store's file, kept as one value in IndexedDB. A browser that refuses storage
  // (private windows, no quota) gets one line on the page and a game that is not kept. The console
  // line may say more than the page's.
  var save = {
    db: null,
    refused: false,
    keys: [],    // the stored keys, as read at the start
    aside: null, // {key, value}: a stored value that was not a save, written under its own key

    late: false, // the restore ran out of time: an answer after that is not used
    refuse: function (why, detail) {
      if (save.refused) return;
      save.refused = true;
      console.warn('save: ' + (detail || why));
      showNotice('Progress is not saved in this tab (' + why + '); play goes on.');
    },
    open: function () {
      return new Promise(function (resolve) {
        var request;
        try {
          request = window.indexedDB.open('swingshot', 1);
        } catch (e) {
          save.refuse('storage refused');
          resolve(null);
          return;
        }
        request.onupgradeneeded = function () {
          request.result.createObjectStore('files');
        };
        request.onsuccess = function () {
          if (save.late) {
            request.result.close();
            resolve(null);
            return;
          }
          save.db = request.result;
          resolve(save.db);
        };
        request.onerror = function (event) {
          event.preventDefault();
          save.refuse('storage refused');
          resolve(null);
        };
        request.onblocked = function () {
          save.refuse('storage in use by another tab');
          resolve(null);
        };
      });
    },
    // One tab keeps the save at a time, as one running copy does on the desktop: a second tab
    // shows the saved progress but keeps nothing, so the two never write over each other.
    claim: function () {
      if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
      return new Promise(function (resolve) {
        navigator.locks.request('swingshot-save', {ifAvailable: true}, function (lock) {
          resolve(!!lock);
          // Held for as long as the page lives.
          return lock ? new Promise(function () {}) : null;
        }).catch(function () {
          resolve(true);
        });
      });
    },
    // The stored file, or null; within STORAGE_LIMIT_MS, else null and play goes on unsaved.
    restore: function () {
      var timer;
      var limit = new Promise(function (resolve) {
        timer = setTimeout(function () {
          save.late = true;
          save.refuse('storage refused', 'storage did not answer in ' + STORAGE_LIMIT_MS / 1000 + ' s');
          resolve(null);
        }, STORAGE_LIMIT_MS);
      });
      return Promise.race([save.read(), limit]).then(function (bytes) {
        clearTimeout(timer);
        return bytes;
      });
    },
    read: function () {
      return Promise.all([save.claim(), save.open()]).then(function (answers) {
        var owner = answers[0];
        var db = answers[1];
        if (!db) return null;
        if (!owner) save.refuse('the game is open in another tab');
        return new Promise(function (resolve) {
          try {
            var files = db.transaction('files', 'readonly').objectStore('files');
            var keys = files.getAllKeys();
            var get = files.get('settings.db');
            keys.onsuccess = function () {
              save.keys = keys.result.map(String);
            };
            get.onsuccess = function () {
              var value = get.result;
              if (value instanceof Uint8Array && value.length > 0) {
                resolve(value);
                return;
              }
              // Not a save this page wrote: a new game starts, and the value is kept.
              if (value !== undefined) save.keepAside('settings.db', value);
              resolve(null);
            };
            var failed = function (event) {
              event.preventDefault();
              save.refuse('storage cannot be read');
              resolve(null);
            };
            get.onerror = failed;
            keys.onerror = failed;
          } catch (e) {
            save.refuse('storage cannot be read');
            resolve(null);
          }
        });
      });
    },
    // A stored value that was not read as a save is never overwritten: it moves to a key of its
    // own, settings.db.corrupt-YYYYMMDD-HHMMSS as the desktop names the file, in the same write that
    // first replaces it. name is the suggested key's stem (the game's own name for a damaged file).
    keepAside: function (name, value) {
      if (save.refused) return;
      var key = name.indexOf('.corrupt-') >= 0 ? name : name + '.corrupt-' + stamp(new Date());
      var base = key;
      for (var n = 1; save.keys.indexOf(key) >= 0; ++n) key = base + '-' + n;
      save.keys.push(key);
      save.aside = {key: key, value: value};
      console.warn('save: the stored save is unreadable; kept as ' + key + ', a new game starts');
      showNotice('The stored save could not be read: it is kept in this browser as ' + key +
                 ', and a new game starts.');
    },
    // After the game's start: a save the game found damaged was moved aside in its folder.
    keepDamaged: function () {
      var names;
      try {
        names = Module.FS.readdir(SAVE_DIR);
      } catch (e) {
        return;
      }
      names.forEach(function (name) {
        if (/^settings\.db\.corrupt-[0-9-]+$/.test(name)) {
          save.keepAside(name, Module.FS.readFile(SAVE_DIR + '/' + name));
        }
      });
    },
    // One value per commit, written whole; the browser keeps either the old or the new one.
    persist: function (bytes) {
      times.commits = (times.commits || 0) + 1;
      if (!save.db || save.refused) return;
      times.saves = (times.saves || 0) + 1;
      try {
        var tx = save.db.transaction('files', 'readwrite');
        var files = tx.objectStore('files');
        var aside = save.aside;
        // Until a write with it completes, every write carries it: none replaces the value without it.
        if (aside) files.put(aside.value, aside.key);
        files.put(bytes, 'settings.db');
        tx.oncomplete = function () {
          if (save.aside === aside) save.aside = null;
        };
        tx.onabort = function () {
          var name = tx.error && tx.error.name;
          save.refuse(name === 'QuotaExceededError' ? 'storage is full' : 'storage refused');
        };
        // Committed at once rather than when the script yields: a tab closed right after keeps it.
        if (tx.commit) tx.commit();
      } catch (e) {
        save.refuse('storage refused');
      }
    },
  };

  function stamp(date) {
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    return date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
      two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
  }

  // Offline play: a service worker keeps this build's files (worker.js, written by scripts/web) and
  // serves them when the page loads again, with or without a network. Asked for once the battle is
  // ready, so its download never slows the first one. Browsers allow it on https and on 127.0.0.1
  // (and localhost).
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) {
      console.warn('swingshot: not kept for offline play (the page needs https, or 127.0.0.1)');
      return;
    }
    var kept = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register('worker.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function (registration) {
      // Loaded from a kept build: look for a newer one (fetched while this one plays, taken at the
      // next load) as well as the browser's own check.
      if (kept) registration.update().catch(function () {});
      times.offline = performance.now();
      console.log('swingshot: kept for offline play');
    }, function (e) {
      console.warn('swingshot: not kept for offline play (' + (e && e.message ? e.message : e) + ')');
    });
  }

  // Fetches a file with progress; answers its bytes.
  function download(url, onProgress) {
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', url);
      request.responseType = 'arraybuffer';
      request.onprogress = function (event) {
        onProgress(event.loaded, event.lengthComputable ? event.total : 0);
      };
      request.onload = function () {
        if (request.status !== 200) {
          reject(new Error(url + ': ' + request.status));
          return;
        }
        var bytes = new Uint8Array(request.response);
        onProgress(bytes.length, bytes.length);
        resolve(bytes);
      };
      request.onerror = function () {
        reject(new Error(url + ' could not be downloaded'));
      };
      request.send();
    });
  }

  // The packs of assets-*.pack (scripts/web): a 32-bit little-endian length, that much JSON
  // ([[name, size], ...]), then the files. Written into the game's folder; the sound files still on
  // their way are there empty, and the sound player waits for them (Module.swingshotLater).
  var ASSET_DIR = '/assets/';
  var later = {}; // name -> Promise resolved once the file is in the folder
  function unpack(bytes, each) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var length = view.getUint32(0, true);
    var list = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    var at = 4 + length;
    list.forEach(function (entry) {
      each(entry[0], bytes.subarray(at, at + entry[1]));
      at += entry[1];
    });
  }
  function writeAsset(name, bytes) {
    var full = ASSET_DIR + name;
    var dir = '';
    full.split('/').slice(1, -1).forEach(function (part) {
      dir += '/' + part;
      if (!Module.FS.analyzePath(dir).exists) Module.FS.mkdir(dir);
    });
    Module.FS.writeFile(full, bytes);
  }
  var laterPacks = ['common-later', assetSet + '-later'];
  var picturesOnTheirWay = []; // [name as the game asks for it, pixels wide, pixels high]
  function fetchLater(index) {
    var waiting = {};
    laterPacks.forEach(function (pack) {
      var sizes = (index[pack] && index[pack].sizes) || {};
      (index[pack] ? index[pack].files : []).forEach(function (name) {
        later[ASSET_DIR + name] = new Promise(function (resolve) { waiting[ASSET_DIR + name] = resolve; });
        // Stand-ins, so the game finds them: a sound waits for its file; a picture, told its size,
        // draws clear until its file is in.
        if (/^sound\//.test(name) || sizes[name]) writeAsset(name, new Uint8Array(0));
        if (sizes[name]) picturesOnTheirWay.push([name.replace(/^half\//, ''), sizes[name][0], sizes[name][1]]);
      });
    });
    return function () {
      return Promise.all(laterPacks.map(function (pack) {
        return download('assets-' + pack + '.pack', function () {}).then(function (bytes) {
          unpack(bytes, function (name, data) {
            writeAsset(name, data);
            if (waiting[ASSET_DIR + name]) waiting[ASSET_DIR + name]();
            delete later[ASSET_DIR + name];
          });
        });
      })).then(function () {
        Module._swingshot_assets_arrived();
        times.laterAssets = performance.now();
        console.log('swingshot: every asset is in');
      });
    };
  }

  var files = ['swingshot.wasm', 'packs.json', 'assets-common-first.pack', 'assets-' + assetSet + '-first.pack'];
  var progress = files.map(function () { return {received: 0, total: 0}; });
  function showProgress() {
    var received = 0;
    var total = 0;
    progress.forEach(function (p) {
      received += p.received;
      total += p.total;
    });
    var share = total > 0 ? Math.min(1, received / total) : 0;
    barFill.style.width = (share * 100).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', String(Math.round(share * 100)));
    var mb = function (n) { return (n / 1048576).toFixed(1); };
    loadingText.textContent = total > 0 ? 'Loading ' + mb(received) + ' of ' + mb(total) + ' MB' : 'Loading\u2026';
  }

  function fail(message) {
    console.error('swingshot: ' + message);
    loadingText.textContent = 'The game could not be loaded.';
    showNotice('The game could not be loaded: ' + message);
  }

  var downloads = files.map(function (name, i) {
    return download(name, function (received, total) {
      progress[i].received = received;
      progress[i].total = total;
      showProgress();
    });
  });

  Promise.all(downloads).then(function (loaded) {
    times.downloaded = performance.now();
    loadingText.textContent = 'Starting\u2026';
    var wasm = loaded[0];
    var index = JSON.parse(new TextDecoder().decode(loaded[1]));
    var firstPacks = loaded.slice(2);
    var startLater = null;
    window.Module = {
      canvas: canvas,
      arguments: gameArguments(),
      wasmBinary: wasm,
      swingshotLater: function (path) {
        return later[path] || null;
      },
      print: function (line) {
        console.log(line);
      },
      printErr: function (line) {
        console.warn(line);
      },
      preRun: [function () {
        firstPacks.forEach(function (bytes) {
          unpack(bytes, writeAsset);
        });
        startLater = fetchLater(index);
        Module.addRunDependency('save');
        save.restore().then(function (bytes) {
          Module.FS.mkdirTree ? Module.FS.mkdirTree(SAVE_DIR) : Module.FS.mkdir(SAVE_DIR);
          if (bytes) Module.FS.writeFile(SAVE_FILE, bytes);
        }).catch(function (e) {
          save.refuse('storage cannot be read');
        }).then(function () {
          Module.removeRunDependency('save');
        });
      }],
      postRun: [function () {
        save.keepDamaged();
      }],
      onRuntimeInitialized: function () {
        picturesOnTheirWay.forEach(function (p) {
          Module.ccall('swingshot_picture_on_its_way', null, ['string', 'number', 'number'], p);
        });
        times.started = performance.now();
        loading.hidden = true;
        canvas.focus();
      },
      persistSave: save.persist,
      onNotice: showNotice,
      onFrame: function (frame) {
        times.frame = frame;
      },
      onBattleReady: function (frame) {
        times.battleReady = performance.now();
        times.battleReadyFrame = frame;
        // The rest of the assets, then the offline copy (which fetches every file again): neither
        // slows the first battle.
        startLater().then(keepForOffline, function (e) {
          fail(e && e.message ? e.message : String(e));
        });
      },
      onAbort: function (what) {
        fail(String(what));
      },
    };
    var script = document.createElement('script');
    script.src = 'swingshot.js';
    script.onerror = function () {
      fail('swingshot.js is missing');
    };
    document.body.appendChild(script);
  }).catch(function (e) {
    fail(e && e.message ? e.message : String(e));
  });
})();
