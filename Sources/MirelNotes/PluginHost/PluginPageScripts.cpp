#include "PluginPageScripts.h"

#include "MirelNotesCore/Settings/SemanticThemeMapping.h"

namespace {

// ":root { <properties> }" as a single-quoted script literal.
QString quotedRootRule(Theme theme)
{
    QString rule = QStringLiteral(":root { ") + cssCustomProperties(theme) + QStringLiteral(" }");
    rule.replace(u'\\', QStringLiteral("\\\\"));
    rule.replace(u'\'', QStringLiteral("\\'"));
    rule.replace(u'\n', QStringLiteral("\\n"));
    return u'\'' + rule + u'\'';
}

} // namespace

namespace PluginPageScripts {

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

QString bridgeScript()
{
    return QStringLiteral(R"JS(
(function () {
  var waiting = [];
  var bridge = null;
  function post(handler, text) {
    if (bridge) bridge.post(handler, text);
    else waiting.push([handler, text]);
  }
  window.mirel = {
    _nextId: 0,
    _pending: {},
    _call: function (handler, payload) {
      return new Promise(function (resolve, reject) {
        var callId = ++window.mirel._nextId;
        window.mirel._pending[callId] = { resolve: resolve, reject: reject };
        payload._callId = callId;
        post(handler, JSON.stringify(payload));
      });
    },
    _resolve: function (callId, result) {
      var pending = window.mirel._pending[callId];
      if (!pending) return;
      delete window.mirel._pending[callId];
      pending.resolve(result);
    },
    _reject: function (callId, error) {
      var pending = window.mirel._pending[callId];
      if (!pending) return;
      delete window.mirel._pending[callId];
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
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.mirelBridge;
    var queued = waiting;
    waiting = [];
    queued.forEach(function (message) { bridge.post(message[0], message[1]); });
  });
})();
)JS");
}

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
    return QStringLiteral("window.mirel._themeCallbacks.forEach(function(cb) { cb(); });");
}

} // namespace PluginPageScripts
