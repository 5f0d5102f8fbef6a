// Serves a folder (the browser build) on 127.0.0.1 only, on a free port unless one is given:
//   node tests/web/serve.mjs build-web [--port N]
// Prints the address to open. Files only, no listings; nothing outside the folder is served.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.pack': 'application/octet-stream',
};

// Sent compressed to a browser that takes it, as a web server is set up to: all but the pictures,
// which are compressed already. Kept per file until it changes.
const compressed = new Map(); // file -> {mtimeMs, size, body}
function gzipped(file, stat) {
  const kept = compressed.get(file);
  if (kept && kept.mtimeMs === stat.mtimeMs && kept.size === stat.size) return kept.body;
  const body = zlib.gzipSync(fs.readFileSync(file), {level: 9});
  compressed.set(file, {mtimeMs: stat.mtimeMs, size: stat.size, body});
  return body;
}

// Answers the server once it listens; its address is server.url.
export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        // A rebuilt page is taken at the next load.
        'Cache-Control': 'no-store',
        'Vary': 'Accept-Encoding',
      };
      const gzip = path.extname(file) !== '.png' && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      const body = gzip ? gzipped(file, stat) : null;
      if (body) {
        headers['Content-Encoding'] = 'gzip';
        headers['Content-Length'] = body.length;
      }
      response.writeHead(200, headers);
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      if (body) response.end(body);
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const folder = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port') || 'build-web';
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 0;
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`serve: ${folder}/index.html is missing (build it with scripts/web)`);
    process.exit(1);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve: --port takes a number from 0 to 65535');
    process.exit(2);
  }
  serve(folder, port).then((server) => {
    console.log(`Swingshot is served at ${server.url} (Ctrl-C stops it)`);
  }, (error) => {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  });
}
