/*
 * Produces the script that limits a frame's console lines, and reads back the line in which that
 * script reports what it held back. The two sides are tied by the tag: countedIn() must be given
 * the one script() was given. In the page, a frame's console calls, errors and rejections draw on
 * one allowance, while the report goes out through the unwrapped info method and uses none of it.
 */
#include "PluginConsoleCountScript.h"

namespace {

// Length of a counting window in the script: a new one opens with the first line that comes at
// least this long after the last one opened.
const int minuteMs = 60000;
// A burst is told this long after its first line held back: at most a line a
// second crosses to tell.
const int tellDelayMs = 1000;

// With 100 lines a minute, a burst of 130 within one second of a fresh window lets 100 cross, then
// reports the tag followed by 30; a line held back after that report starts a new delay and a new
// count. Built-ins such as Date.now and setTimeout are kept in variables at the start, so a page
// that replaces them later does not change the counting.
const char* const countSource = R"JS(
(function (tag, linesPerMinute, minute, tellDelay) {
  var apply = Reflect.apply, now = Date.now, later = setTimeout, defineProperty = Object.defineProperty;
  var namesOf = Object.getOwnPropertyNames, querySelectorAll = Element.prototype.querySelectorAll;
  var frameWindow = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, "contentWindow").get;
  var counted = new WeakSet(), has = WeakSet.prototype.has, add = WeakSet.prototype.add;
  var frameTags = "iframe, frame";
  // Counts the console of the frame `view` shows, once.
  function count(view) {
    var target;
    try { target = view.console; } catch (e) { return; } // another origin's: its own copy counts it
    if (!target || apply(has, counted, [view])) return;
    apply(add, counted, [view]);
    var info = target.info, minuteStart = 0, crossed = 0, held = 0, tellAt = 0;
    function tell() {
      tellAt = 0;
      if (held === 0) return;
      var told = held;
      held = 0;
      apply(info, target, [tag + told]);
    }
    // Whether one more line may cross now; counts it otherwise.
    function mayCross() {
      var time = now();
      if (time - minuteStart >= minute) {
        minuteStart = time;
        crossed = 0;
      }
      if (crossed < linesPerMinute) {
        crossed += 1;
        return true;
      }
      held += 1;
      if (tellAt === 0) {
        tellAt = time + tellDelay;
        later(tell, tellDelay);
      }
      return false;
    }
    namesOf(target).forEach(function (name) {
      var original = target[name];
      if (typeof original !== "function") return;
      var counting = function () { if (mayCross()) return apply(original, target, arguments); };
      try {
        defineProperty(target, name, { value: counting, writable: false, configurable: false, enumerable: true });
      } catch (e) {}
    });
    function hold(event) { if (!mayCross()) event.preventDefault(); }
    view.addEventListener("error", hold, true);
    view.addEventListener("unhandledrejection", hold, true);
    // A frame's first, blank document gets no script of the application's:
    // its console is counted from here, as a script puts the frame in, or as
    // a frame of the markup (which the parser puts in without telling) loads,
    // before the page's load handlers. A frame's load reaches its document,
    // not its window.
    view.addEventListener("DOMNodeInserted", function (event) { countFramesIn(event.target); }, true);
    view.document.addEventListener("load", function (event) { countFramesIn(event.target); }, true);
  }
  function countFramesIn(node) {
    if (node.nodeType !== Node.ELEMENT_NODE) return;
    var frames = [node].concat(Array.from(apply(querySelectorAll, node, [frameTags])));
    frames.forEach(function (frame) {
      var view = null;
      try { view = frame.localName === "iframe" ? apply(frameWindow, frame, []) : frame.contentWindow; } catch (e) {}
      if (view) count(view);
    });
  }
  count(window);
})(%1, %2, %3, %4);
)JS";

// Adds no escapes, so the text must hold no quote, backslash or line break.
QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

namespace PluginConsoleCountScript {

QString script(const QString& tag, int linesPerMinute)
{
    // Each arg() fills the lowest marker left, so the order here must match the script function's
    // parameters.
    return QString::fromUtf8(countSource).arg(quoted(tag)).arg(linesPerMinute).arg(minuteMs).arg(tellDelayMs);
}

// For the tag "T:", the message "T:30" gives 30, while "T:", "T:0" and "T:3x" give nothing, since
// the rest must be a whole number above zero.
std::optional<qint64> countedIn(const QString& message, const QString& tag)
{
    if (!message.startsWith(tag))
        return std::nullopt;
    bool ok = false;
    const qint64 count = QStringView(message).sliced(tag.size()).toLongLong(&ok);
    return ok && count > 0 ? std::optional<qint64>(count) : std::nullopt;
}

} // namespace PluginConsoleCountScript
