/*
 * Supplies the scripts that tell the application which link the user really pressed, and reads
 * their answer. The gesture script runs in the page and records presses, releases and keys in
 * window.mirelLinkGesture; the shadow roots script lets it see into shadow trees that the page's
 * scripts make closed. A take script then fetches the recorded address with its time and clears
 * it, aimOf() turns that answer into an Aim, and isAimedAt() compares the address with a URL.
 */
#include "PluginLinkGestureScripts.h"

namespace {

// `pressed` holds the element and address of a primary press until the release, `armed` the
// address that a matching release or Return allows, `context` the address under a secondary press.
// If a link's address is A at the press and the page changes it to B before the release, the two
// differ and `armed` becomes "". Frames share the top frame's record; where reading it throws, as
// for a frame of another origin, the frame uses its own. Events with isTrusted false, which
// scripts dispatch, are ignored.
const char* const gestureSource = R"JS(
(function (anyLink) {
  var own = { pressed: null, armed: "", armedAt: 0, context: "", contextAt: 0 };
  var topFrame = window.top === window;
  if (topFrame) window.mirelLinkGesture = own;
  function kept() {
    if (topFrame) return own;
    try { if (window.top.mirelLinkGesture) return window.top.mirelLinkGesture; } catch (e) {}
    return own;
  }
  function isLink(element) { return element.matches("a[href], area[href], a[*|href]"); }
  function isField(element) {
    return element.isContentEditable === true || ["input", "textarea", "select"].indexOf(element.localName) >= 0;
  }
  function hrefOf(link) {
    if (typeof link.href === "string") return link.href;
    var written = link.getAttribute("href") || link.getAttributeNS("http://www.w3.org/1999/xlink", "href");
    return written ? new URL(written, document.baseURI).href : "";
  }
  function elementsOf(event) {
    return event.composedPath().filter(function (node) { return node.nodeType === Node.ELEMENT_NODE; });
  }
  // What the event's target lies in, through the shadow trees these scripts
  // reach: the link, null when a field comes first, or the element itself
  // when no link is seen (one in a shadow tree made closed by the markup,
  // which no script reaches).
  function aimOf(event) {
    var elements = elementsOf(event);
    for (var i = 0; i < elements.length; i += 1) {
      if (isField(elements[i])) return null;
      if (isLink(elements[i])) return elements[i];
    }
    return elements.length > 0 ? elements[0] : null;
  }
  // What may open: the link's address as it is now, or any address the
  // engine follows for the element.
  function addressOf(aim) { return isLink(aim) ? hrefOf(aim) : anyLink; }
  // The focus the engine moves for the latest of the user's events, a press or
  // Tab, after the page's handlers of it ran and within its task, is the
  // user's; a focus moved in a handler, for another event or later is not.
  // The focus coming back from outside the page to where the user put it (as
  // the window is active again after a question) stays the user's.
  var userFocused = null, focusingEvent = null;
  ["pointerdown", "mousedown", "pointerup", "mouseup", "click", "keydown", "keyup"].forEach(function (name) {
    window.addEventListener(name, function (event) {
      if (!event.isTrusted) return;
      focusingEvent = event;
      setTimeout(function () { if (focusingEvent === event) focusingEvent = null; }, 0);
    }, true);
  });
  window.addEventListener("focusin", function (event) {
    var by = focusingEvent;
    var own = by !== null && by.eventPhase === Event.NONE && !by.defaultPrevented &&
              (by.type === "mousedown" || by.key === "Tab");
    var focused = elementsOf(event)[0];
    var back = event.relatedTarget === null && focused === userFocused;
    userFocused = own || back ? focused : null;
  }, true);
  window.addEventListener("pointerdown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var aim = event.button === 0 || event.button === 2 ? aimOf(event) : null;
    gesture.armed = "";
    gesture.pressed = aim && event.button === 0 ? { aim: aim, address: addressOf(aim) } : null;
    gesture.context = aim && event.button === 2 ? addressOf(aim) : "";
    gesture.contextAt = Date.now();
  }, true);
  // The release on what the press was on, its address unchanged.
  window.addEventListener("pointerup", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var pressed = gesture.pressed;
    var aim = event.button === 0 ? aimOf(event) : null;
    var same = pressed !== null && aim === pressed.aim && addressOf(aim) === pressed.address;
    gesture.armed = same ? pressed.address : "";
    gesture.armedAt = Date.now();
    gesture.pressed = null;
  }, true);
  // Return on what the user's own press or Tab focused, not a field.
  window.addEventListener("keydown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var focused = elementsOf(event)[0];
    var onAim = event.key === "Enter" && focused && focused === userFocused && !isField(focused);
    gesture.pressed = null;
    gesture.armed = onAim ? addressOf(focused) : "";
    gesture.armedAt = Date.now();
    gesture.context = "";
  }, true);
})(%1);
)JS";

// A closed shadow root hides what lies in it from every other script, the
// gesture scripts' too, which would never find a link the user pressed there.
// Made open, with the page still told it is closed: its host's shadowRoot is
// null and its mode "closed". Defined before the page's scripts and fixed, so
// they cannot undo it; a root the markup makes closed stays closed, and a
// press on its host may open whatever address the engine follows for it.
const char* const shadowRootsSource = R"JS(
(function () {
  var elementType = Element.prototype, rootType = ShadowRoot.prototype;
  var attach = Object.getOwnPropertyDescriptor(elementType, "attachShadow");
  var root = Object.getOwnPropertyDescriptor(elementType, "shadowRoot");
  var mode = Object.getOwnPropertyDescriptor(rootType, "mode");
  if (!attach || !root || !mode || !attach.configurable || !root.configurable || !mode.configurable) return;
  var apply = Reflect.apply, has = WeakSet.prototype.has, add = WeakSet.prototype.add;
  var closedHosts = new WeakSet(), closedRoots = new WeakSet();
  Object.defineProperty(elementType, "attachShadow", { configurable: false, writable: false,
    enumerable: attach.enumerable, value: function attachShadow(init) {
      if (init === null || typeof init !== "object" || init.mode !== "closed")
        return apply(attach.value, this, arguments);
      var opened = { mode: "open", delegatesFocus: init.delegatesFocus };
      if (init.slotAssignment !== undefined) opened.slotAssignment = init.slotAssignment;
      var made = apply(attach.value, this, [opened]);
      apply(add, closedHosts, [this]);
      apply(add, closedRoots, [made]);
      return made;
    } });
  Object.defineProperty(elementType, "shadowRoot", { configurable: false, enumerable: root.enumerable,
    get: function () {
      var made = apply(root.get, this, []);
      return made !== null && apply(has, closedHosts, [this]) ? null : made;
    } });
  Object.defineProperty(rootType, "mode", { configurable: false, enumerable: mode.enumerable,
    get: function () { return apply(has, closedRoots, [this]) ? "closed" : apply(mode.get, this, []); } });
})();
)JS";

// Hands over, once, what the latest gesture left under `key` ("" when
// nothing) and when, by the clock the application reads too.
QString takeScript(const char* key, const char* at)
{
    // %1 stands twice, so the field read is also the one emptied: a second call without a new
    // gesture gives "" with the old time. Without a record the answer is "" and 0.
    return QStringLiteral(R"JS(
(function () {
  var gesture = window.mirelLinkGesture;
  if (!gesture) return ["", 0];
  var kept = gesture.%1;
  gesture.%1 = "";
  return [kept, gesture.%2];
})()
)JS")
        .arg(QLatin1String(key), QLatin1String(at));
}

} // namespace

namespace PluginLinkGestureScripts {

// The gesture script gets this same text as its `anyLink`, so what it records for an element that
// is not a link is recognised in isAimedAt().
QString anyLink()
{
    return QStringLiteral("*");
}

// The empty check comes first because an empty address would otherwise equal an empty URL. The
// any-link mark is compared as text, before parsing; other addresses are compared as QUrl values,
// not letter by letter.
bool isAimedAt(const QString& aimed, const QUrl& url)
{
    return !aimed.isEmpty() && (aimed == anyLink() || QUrl(aimed) == url);
}

QString gestureScript()
{
    // The quotes make the mark a JavaScript string, so the script ends in ("*"). They are added
    // without escaping, which holds as long as anyLink() contains no quote or backslash.
    return QString::fromUtf8(gestureSource).arg(u'"' + anyLink() + u'"');
}

QString shadowRootsScript()
{
    return QString::fromUtf8(shadowRootsSource);
}

// Armed by a matching release or by Return on what the user focused. The next press or other key
// empties it, so only the latest gesture counts.
QString takeArmedLinkScript()
{
    return takeScript("armed", "armedAt");
}

// Set by the secondary press itself and not touched by its release, so it can still be taken once
// the button is up. Another press replaces it and a key empties it.
QString takeContextLinkScript()
{
    return takeScript("context", "contextAt");
}

// Expects the pair a take script returns. Anything else, such as the invalid value of a script
// that gave no answer, becomes a default Aim. The time is Date.now() in milliseconds, too large
// for 32 bits, hence toLongLong().
Aim aimOf(const QVariant& taken)
{
    const QVariantList parts = taken.toList();
    if (parts.size() != 2)
        return {};
    return {parts.at(0).toString(), parts.at(1).toLongLong()};
}

} // namespace PluginLinkGestureScripts
