/*
 * Builds the HTML and JavaScript texts that a plug-in page is made of or given; nothing here runs
 * them. The bridge script turns method calls into numbered JSON messages posted to the page's
 * window, and the courier script picks them up there and passes them to the channel, so both must
 * agree on the message's mirelCall, handler and text fields. The seal script stands apart from
 * that exchange. The theme functions share the element id "tw-theme": the template or
 * themeElementScript() creates it, and themeUpdateScript() finds it again by that id.
 */
#include "PluginPageScripts.h"

#include "MirelNotesCore/Settings/SemanticThemeMapping.h"

namespace {

// ":root { <properties> }" as a single-quoted script literal.
QString quotedRootRule(Theme theme)
{
    QString rule = QStringLiteral(":root { ") + cssCustomProperties(theme) + QStringLiteral(" }");
    // Backslashes go first: done last, this step would double the ones added for quotes and line
    // feeds. A quote would then become \\' instead of \', and end the script literal early.
    rule.replace(u'\\', QStringLiteral("\\\\"));
    rule.replace(u'\'', QStringLiteral("\\'"));
    rule.replace(u'\n', QStringLiteral("\\n"));
    return u'\'' + rule + u'\'';
}

} // namespace

namespace PluginPageScripts {

// The theme's properties and the markup are joined with + and not with arg(), so a "%1" in a
// plug-in's markup is left as it is. The markup is not escaped, since it is meant to be HTML. The
// theme has a style element of its own, so that an update can replace its text without touching
// the body's rules.
QString pageTemplate(const QString& markup, Theme theme)
{
    return QStringLiteral("<!DOCTYPE html>\n"
                          "<html>\n"
                          "<head>\n"
                          "<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<style id=\"tw-theme\">:root { ")
        + cssCustomProperties(theme)
        + QStringLiteral(" }</style>\n"
                         "<style>\n"
                         "body {\n"
                         "  font-family: -apple-system, BlinkMacSystemFont, sans-serif;\n"
                         "  color: var(--tw-foreground);\n"
                         "  background: transparent;\n"
                         "  margin: 0;\n"
                         "  padding: 16px;\n"
                         "}\n"
                         "</style>\n"
                         "</head>\n"
                         "<body>\n")
        + markup + QStringLiteral("\n</body>\n</html>\n");
}

// Each call gets the next id, written into its payload as _callId, and its promise waits under
// that id until _resolve or _reject is called with it. An unknown or already answered id is
// ignored, so a repeated answer does not lower pendingCount twice. With maxPendingCalls 2, a third
// call is rejected while two wait, and one answer makes room again. A call refused for its size
// uses up an id but no place. A payload that JSON cannot hold throws inside the promise's
// function, which rejects the promise before anything is counted.
QString bridgeScript(int maxPendingCalls, int maxCallChars)
{
    return QStringLiteral(R"JS(
(function () {
  var pendingCount = 0;
  var maxPending = %1;
  var maxCall = %2;
  window.mirel = {
    _nextId: 0,
    _pending: {},
    _call: function (handler, payload) {
      return new Promise(function (resolve, reject) {
        if (pendingCount >= maxPending) {
          reject(new Error("Too many calls"));
          return;
        }
        var callId = ++window.mirel._nextId;
        payload._callId = callId;
        var text = JSON.stringify(payload);
        if (text.length > maxCall) {
          reject(new Error("Call too large"));
          return;
        }
        pendingCount += 1;
        window.mirel._pending[callId] = { resolve: resolve, reject: reject };
        window.postMessage({ mirelCall: true, handler: handler, text: text }, "*");
      });
    },
    _resolve: function (callId, result) {
      var pending = window.mirel._pending[callId];
      if (!pending) return;
      delete window.mirel._pending[callId];
      pendingCount -= 1;
      pending.resolve(result);
    },
    _reject: function (callId, error) {
      var pending = window.mirel._pending[callId];
      if (!pending) return;
      delete window.mirel._pending[callId];
      pendingCount -= 1;
      pending.reject(new Error(error));
    },
    query: function (opts) { return window.mirel._call("mirelQuery", opts === undefined ? {} : opts); },
    update: function (url, field, value) {
      return window.mirel._call("mirelUpdate", { url: url, field: field, value: value });
    },
    create: function (opts) { return window.mirel._call("mirelCreate", opts === undefined ? {} : opts); },
    delete: function (url) { return window.mirel._call("mirelDelete", { url: url }); },
    readBody: function (url) { return window.mirel._call("mirelReadBody", { url: url }); },
    _themeCallbacks: [],
    onThemeChange: function (cb) { window.mirel._themeCallbacks.push(cb); }
  };
})();
)JS")
        .arg(maxPendingCalls)
        .arg(maxCallChars);
}

// The length is tested here again because the page's scripts can post such a message themselves,
// without going through window.mirel. It counts UTF-16 units, so an emoji outside the basic plane
// counts as two, and a text of exactly maxCallChars passes, as it does in bridgeScript(). Calls
// that come before the channel is connected wait in a list and are sent in their order by the same
// callback that sets bridge, so no later call can overtake them.
QString courierScript(int maxCallChars)
{
    // A message another frame posts, or anything but a text no longer than
    // the bound, never reaches the channel.
    return QStringLiteral(R"JS(
(function () {
  var waiting = [];
  var bridge = null;
  var maxCall = %1;
  window.addEventListener("message", function (event) {
    var call = event.data;
    if (event.source !== window || !call || call.mirelCall !== true) return;
    if (typeof call.handler !== "string" || typeof call.text !== "string" || call.text.length > maxCall) return;
    if (bridge) bridge.post(call.handler, call.text);
    else waiting.push([call.handler, call.text]);
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.mirelBridge;
    var queued = waiting;
    waiting = [];
    queued.forEach(function (message) { bridge.post(message[0], message[1]); });
  });
})();
)JS")
        .arg(maxCallChars);
}

// Each sweep starts at the top window and goes down through its frames; a frame of another origin
// throws, and the catch skips it without stopping its siblings. The armed set keeps a window from
// being hooked twice. Insertions sweep in a finally block, so also when the original throws, while
// contentWindow and contentDocument sweep before handing out the frame. These hooks act at once;
// the observer, which runs only after the current script, and the load listener cover frames the
// parser adds. The names must match those in PluginPageLoadCheck::pageWorldProbe(), which looks
// for exactly these fixed, undefined properties.
QString networkSealScript()
{
    // A new frame's first, empty document runs no injected script, yet its
    // window is reachable at once: every way to a frame (insertion, the
    // parser, the frame's first load, its element's window and document) seals
    // it, and sealing a window also arms these hooks in that window's own
    // realm, so a function taken from a frame seals as well.
    return QStringLiteral(R"JS(
(function () {
  // Workers go too: a worker has web transports of its own, and no script
  // can be put into it before the page's.
  var names = ["RTCPeerConnection", "webkitRTCPeerConnection", "WebTransport", "Worker", "SharedWorker"];
  var armed = new WeakSet();
  function seal(win) {
    names.forEach(function (name) {
      try { Object.defineProperty(win, name, { value: undefined, writable: false, configurable: false }); } catch (e) {}
    });
  }
  function sweep(win) {
    try {
      arm(win);
      for (var i = 0; i < win.length; i += 1) sweep(win[i]);
    } catch (e) {}
  }
  function sweepAll() { sweep(window.top); }
  function after(proto, name) {
    var descriptor = proto && Object.getOwnPropertyDescriptor(proto, name);
    if (!descriptor || !descriptor.configurable || typeof descriptor.value !== "function") return;
    var original = descriptor.value;
    Object.defineProperty(proto, name, { configurable: false, writable: false, enumerable: descriptor.enumerable,
      value: function () { try { return original.apply(this, arguments); } finally { sweepAll(); } } });
  }
  function afterSet(proto, name) {
    var descriptor = proto && Object.getOwnPropertyDescriptor(proto, name);
    if (!descriptor || !descriptor.configurable || !descriptor.set) return;
    Object.defineProperty(proto, name, { configurable: false, enumerable: descriptor.enumerable, get: descriptor.get,
      set: function (value) { try { descriptor.set.call(this, value); } finally { sweepAll(); } } });
  }
  function beforeGet(proto, name) {
    var descriptor = proto && Object.getOwnPropertyDescriptor(proto, name);
    if (!descriptor || !descriptor.configurable || !descriptor.get) return;
    Object.defineProperty(proto, name, { configurable: false, enumerable: descriptor.enumerable, set: descriptor.set,
      get: function () { sweepAll(); return descriptor.get.call(this); } });
  }
  function arm(win) {
    if (armed.has(win)) return;
    armed.add(win);
    seal(win);
    [win.Node && win.Node.prototype].forEach(function (proto) {
      ["appendChild", "insertBefore", "replaceChild"].forEach(function (name) { after(proto, name); });
    });
    [win.Element && win.Element.prototype, win.Document && win.Document.prototype,
     win.DocumentFragment && win.DocumentFragment.prototype].forEach(function (proto) {
      ["append", "prepend", "before", "after", "replaceWith", "replaceChildren", "insertAdjacentElement",
       "insertAdjacentHTML", "write", "writeln", "execCommand"].forEach(function (name) { after(proto, name); });
    });
    [win.Range && win.Range.prototype].forEach(function (proto) {
      ["insertNode", "surroundContents"].forEach(function (name) { after(proto, name); });
    });
    [win.Element && win.Element.prototype, win.ShadowRoot && win.ShadowRoot.prototype].forEach(function (proto) {
      ["innerHTML", "outerHTML"].forEach(function (name) { afterSet(proto, name); });
    });
    [win.HTMLIFrameElement, win.HTMLFrameElement, win.HTMLObjectElement, win.HTMLEmbedElement].forEach(function (type) {
      if (!type) return;
      ["contentWindow", "contentDocument"].forEach(function (name) { beforeGet(type.prototype, name); });
      after(type.prototype, "getSVGDocument");
    });
    new win.MutationObserver(sweepAll).observe(win.document, { childList: true, subtree: true });
    win.document.addEventListener("load", sweepAll, true);
  }
  arm(window);
  sweepAll();
})();
)JS");
}

// A page built by pageTemplate() already has the element, so the script leaves it alone. When
// document.head does not exist yet, the style goes under the root element instead.
QString themeElementScript(Theme theme)
{
    return QStringLiteral("(function () {\n"
                          "  if (document.getElementById('tw-theme')) return;\n"
                          "  var style = document.createElement('style');\n"
                          "  style.id = 'tw-theme';\n"
                          "  style.textContent = %1;\n"
                          "  (document.head || document.documentElement).appendChild(style);\n"
                          "})();")
        .arg(quotedRootRule(theme));
}

// Setting textContent replaces the whole rule, so no property of the previous theme stays behind.
// Without the element the script does nothing.
QString themeUpdateScript(Theme theme)
{
    return QStringLiteral("(function () {\n"
                          "  var style = document.getElementById('tw-theme');\n"
                          "  if (style) style.textContent = %1;\n"
                          "})();")
        .arg(quotedRootRule(theme));
}

QString changeCallbacksScript()
{
    // The callbacks get no argument and have to look up the new colours themselves, so this
    // belongs after themeUpdateScript(). It needs the page's own world, where bridgeScript()
    // defined window.mirel.
    return QStringLiteral("window.mirel._themeCallbacks.forEach(function(cb) { cb(); });");
}

} // namespace PluginPageScripts
