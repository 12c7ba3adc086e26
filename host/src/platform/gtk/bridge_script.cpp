/*
 * Builds the JavaScript the GTK host runs in its web views. The first script sets up
 * window.__QUENBY__. The second routes new-window link clicks to the opener command. The third is
 * a one-line call that feeds a host event into the bridge's dispatcher. The link hook and the
 * event call both check for window.__QUENBY__ and do nothing where the bridge never ran.
 */
#include "platform/gtk/bridge_script.h"

namespace quenby {

// Inside the script, listen replays held payloads to its new handler one microtask each and then
// discards them. dispatch holds payloads only for deep-link-received when nobody listens. It calls
// handlers over a copy of the set, so a handler that unsubscribes does not disturb the loop, and
// it logs a throwing handler rather than skipping the rest. The bridge object is frozen and
// defined non-writable and non-configurable.
std::string bridgeScript(const std::string& label, const std::string& serviceUrl, const std::string& publicUrl) {
  // Each host value is written as a JSON string, which is also a JavaScript string literal, so
  // quotes or backslashes in it cannot end the literal. The script returns at once if the bridge
  // exists, and it deletes the page channel function from window after capturing it. invoke uses
  // the page channel only when that channel exists and no body is given. Otherwise it posts a
  // frame: for arguments {"a":1}, four bytes 07 00 00 00, then those seven bytes, then the body.
  return "(() => {\n"
         "  if (window.__QUENBY__) return;\n"
         "  const label = " +
         nlohmann::json(label).dump() + ";\n" + "  const serviceUrl = " + nlohmann::json(serviceUrl).dump() + ";\n" +
         "  const publicUrl = " + nlohmann::json(publicUrl).dump() + ";\n" +
         R"JS(
  // Captured before page scripts can wrap them.
  const nativeFetch = window.fetch.bind(window);
  const encoder = new TextEncoder();
  const listeners = new Map();
  // Deep links that arrive before the page listens are kept for its first listener.
  const held = new Map();
  const HELD = new Set(['deep-link-received']);

  // The page channel (a web-process extension of the host, on the app's own top-level documents)
  // answers in one piece; the scheme road streams answers 8 KiB at a time. Bodies go up by the
  // scheme road, which hands them to the host as raw bytes.
  const pageChannel = typeof window.__quenbyPageChannel === 'function' ? window.__quenbyPageChannel : null;
  delete window.__quenbyPageChannel;

  function callPageChannel(command, args) {
    return new Promise((resolve, reject) => {
      const answered = (answer) => {
        try {
          resolve(answer instanceof ArrayBuffer ? answer : JSON.parse(answer));
        } catch (error) {
          reject(error);
        }
      };
      pageChannel(command, JSON.stringify(args ?? {}), answered, (message) => reject(new Error(String(message))));
    });
  }

  async function invoke(command, args, body) {
    if (pageChannel && !body) return callPageChannel(command, args);
    const json = encoder.encode(JSON.stringify(args ?? {}));
    const bytes = body ? new Uint8Array(body instanceof ArrayBuffer ? body : body.buffer, body.byteOffset ?? 0, body.byteLength) : null;
    // One buffer: WebKit does not hand Blob bodies to custom scheme handlers.
    const frame = new Uint8Array(4 + json.length + (bytes ? bytes.length : 0));
    new DataView(frame.buffer).setUint32(0, json.length, true);
    frame.set(json, 4);
    if (bytes) frame.set(bytes, 4 + json.length);
    const response = await nativeFetch('/__ipc/' + encodeURIComponent(command), {
      method: 'POST',
      headers: { 'Content-Type': 'application/octet-stream' },
      body: frame
    });
    if (!response.ok) throw new Error(await response.text());
    if ((response.headers.get('Content-Type') || '').startsWith('application/octet-stream')) return response.arrayBuffer();
    return response.json();
  }

  function listen(event, handler) {
    let set = listeners.get(event);
    if (!set) listeners.set(event, (set = new Set()));
    set.add(handler);
    const waiting = held.get(event);
    if (waiting) {
      held.delete(event);
      for (const payload of waiting) queueMicrotask(() => handler(payload));
    }
    return () => set.delete(handler);
  }

  function dispatch(event, payload) {
    const set = listeners.get(event);
    if (!set || set.size === 0) {
      if (HELD.has(event)) {
        const waiting = held.get(event) ?? [];
        waiting.push(payload);
        held.set(event, waiting);
      }
      return;
    }
    for (const handler of [...set]) {
      try {
        handler(payload);
      } catch (error) {
        console.error('[host bridge] listener for ' + event + ' failed', error);
      }
    }
  }

  Object.defineProperty(window, '__QUENBY__', {
    value: Object.freeze({ label, serviceUrl, publicUrl, invoke, listen, __dispatch: dispatch }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
)JS";
}

std::string externalLinkScript() {
  // Listens in the capture phase, before page handlers see the click, and ignores clicks already
  // cancelled or made with a button other than the main one. Only hrefs starting with http, https,
  // mailto or tel, in any letter case, are taken from the web view, and a failed open is only
  // logged.
  return R"JS((() => {
  const ALLOWED = /^(https?:\/\/|mailto:|tel:)/i;
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest('a[target="_blank"]') : null;
    if (!link || !ALLOWED.test(link.href) || !window.__QUENBY__) return;
    event.preventDefault();
    window.__QUENBY__.invoke('opener.open', { path: link.href }).catch((error) => {
      console.error('[host bridge] opening a link failed', error);
    });
  }, true);
})();
)JS";
}

std::string eventDispatchScript(const std::string& event, const nlohmann::json& payload) {
  // The event name goes through JSON to become a quoted literal, and the payload's JSON text is
  // used directly as the argument expression.
  return "window.__QUENBY__ && window.__QUENBY__.__dispatch(" + nlohmann::json(event).dump() + ", " + payload.dump() +
         ");";
}

}  // namespace quenby
