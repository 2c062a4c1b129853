#include "PluginConsoleCountScript.h"

namespace {

const int minuteMs = 60000;
// A burst is told this long after its first line held back: at most a line a
// second crosses to tell.
const int tellDelayMs = 1000;

const char* const countSource = R"JS(
(function (tag, linesPerMinute, minute, tellDelay) {
  var target = window.console;
  if (!target) return;
  var apply = Reflect.apply, now = Date.now, later = setTimeout, info = target.info;
  var minuteStart = 0, crossed = 0, counted = 0, tellAt = 0;
  function tell() {
    tellAt = 0;
    if (counted === 0) return;
    var told = counted;
    counted = 0;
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
    counted += 1;
    if (tellAt === 0) {
      tellAt = time + tellDelay;
      later(tell, tellDelay);
    }
    return false;
  }
  Object.getOwnPropertyNames(target).forEach(function (name) {
    var original = target[name];
    if (typeof original !== "function") return;
    var counting = function () { if (mayCross()) return apply(original, target, arguments); };
    try {
      Object.defineProperty(target, name, { value: counting, writable: false, configurable: false, enumerable: true });
    } catch (e) {}
  });
  function hold(event) { if (!mayCross()) event.preventDefault(); }
  window.addEventListener("error", hold, true);
  window.addEventListener("unhandledrejection", hold, true);
})(%1, %2, %3, %4);
)JS";

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

namespace PluginConsoleCountScript {

QString script(const QString& tag, int linesPerMinute)
{
    return QString::fromUtf8(countSource).arg(quoted(tag)).arg(linesPerMinute).arg(minuteMs).arg(tellDelayMs);
}

std::optional<qint64> countedIn(const QString& message, const QString& tag)
{
    if (!message.startsWith(tag))
        return std::nullopt;
    bool ok = false;
    const qint64 count = QStringView(message).sliced(tag.size()).toLongLong(&ok);
    return ok && count > 0 ? std::optional<qint64>(count) : std::nullopt;
}

} // namespace PluginConsoleCountScript
