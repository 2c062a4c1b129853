#include "PluginLinkGestureScripts.h"

#include "PluginLinkSightScript.h"

namespace {

const char* const gestureSource = R"JS(
(function () {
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
  // The link the event's target lies in, through shadow trees; none when a
  // field comes first.
  function linkOf(event) {
    var elements = elementsOf(event);
    for (var i = 0; i < elements.length; i += 1) {
      if (isField(elements[i])) return null;
      if (isLink(elements[i])) return elements[i];
    }
    return null;
  }
%1
  // What the page puts in place while one of the user's presses or Tabs is
  // handled, in the document and in every shadow tree there was: the focus
  // the engine then moves onto it is not the user's.
  function openRoots(root, found) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT);
    for (var node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      if (node.shadowRoot) {
        found.push(node.shadowRoot);
        openRoots(node.shadowRoot, found);
      }
    }
    return found;
  }
  function watchInsertions() {
    var watch = { roots: openRoots(document, [document]), added: new Set() };
    function note(records) {
      records.forEach(function (record) { record.addedNodes.forEach(function (node) { watch.added.add(node); }); });
    }
    watch.observer = new MutationObserver(note);
    watch.roots.forEach(function (root) { watch.observer.observe(root, { childList: true, subtree: true }); });
    watch.take = function () { note(watch.observer.takeRecords()); };
    return watch;
  }
  function insertedDuring(watch, element) {
    watch.take();
    for (var node = element; node; ) {
      if (watch.added.has(node)) return true;
      var parent = node.parentNode;
      if (parent instanceof ShadowRoot) {
        if (watch.roots.indexOf(parent) < 0) return true; // a shadow tree made meanwhile
        node = parent.host;
      } else {
        node = parent;
      }
    }
    return false;
  }
  // The links as the user's Tab found them, before the page's handlers of it
  // ran: the one the Tab focuses must be the same after them.
  function statesOf(roots) {
    var states = new Map();
    linksIn(roots).forEach(function (link) { states.set(link, stateOf(link)); });
    return states;
  }
  // The focus the engine moves for the latest of the user's events, a press or
  // Tab, after the page's handlers of it ran and within its task, is the
  // user's; a focus moved in a handler, for another event or later is not.
  // A link so focused keeps how it was at that press or Tab.
  var userFocused = null, focusedState = null, focusingEvent = null, watch = null, tabStates = new Map();
  ["pointerdown", "mousedown", "pointerup", "mouseup", "click", "keydown", "keyup"].forEach(function (name) {
    window.addEventListener(name, function (event) {
      if (!event.isTrusted) return;
      focusingEvent = event;
      var tab = name === "keydown" && event.key === "Tab";
      if (name === "pointerdown" || tab) {
        if (watch !== null) watch.observer.disconnect();
        var started = watchInsertions();
        watch = started;
        setTimeout(function () { started.observer.disconnect(); if (watch === started) watch = null; }, 0);
        tabStates = tab ? statesOf(started.roots) : new Map();
      }
      setTimeout(function () { if (focusingEvent === event) focusingEvent = null; }, 0);
    }, true);
  });
  function stateBefore(focused, by) {
    if (by.type !== "mousedown") return tabStates.get(focused) || null;
    var pressed = kept().pressed;
    return pressed && pressed.link === focused ? pressed : null;
  }
  window.addEventListener("focusin", function (event) {
    var by = focusingEvent;
    var focused = elementsOf(event)[0];
    var own = by !== null && by.eventPhase === Event.NONE && !by.defaultPrevented &&
              (by.type === "mousedown" || by.key === "Tab") && watch !== null && !insertedDuring(watch, focused);
    userFocused = own ? focused : null;
    focusedState = own ? stateBefore(focused, by) : null;
  }, true);
  window.addEventListener("pointerdown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var link = event.button === 0 || event.button === 2 ? linkOf(event) : null;
    var state = link ? stateOf(link, event.clientX, event.clientY) : null;
    gesture.armed = "";
    gesture.pressed = state && state.seen && event.button === 0 ? state : null;
    gesture.context = state && state.seen && event.button === 2 ? state.href : "";
    gesture.contextAt = Date.now();
  }, true);
  window.addEventListener("pointerup", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var pressed = gesture.pressed;
    var link = event.button === 0 ? linkOf(event) : null;
    var same = pressed !== null && link === pressed.link && sameState(pressed, stateOf(link, event.clientX, event.clientY));
    gesture.armed = same ? pressed.href : "";
    gesture.armedAt = Date.now();
    gesture.pressed = null;
  }, true);
  window.addEventListener("keydown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var focused = elementsOf(event)[0];
    var onLink = event.key === "Enter" && focused && focused === userFocused && !isField(focused) && isLink(focused) &&
                 focusedState !== null && focusedState.seen && sameState(focusedState, stateOf(focused)) &&
                 seenNow(focused);
    gesture.pressed = null;
    gesture.armed = onLink ? focusedState.href : "";
    gesture.armedAt = Date.now();
    gesture.context = "";
  }, true);
})();
)JS";

// A closed shadow root hides what lies in it from every other script, the
// gesture scripts' too, which would never find a link the user pressed there.
// Made open, with the page still told it is closed: its host's shadowRoot is
// null and its mode "closed". Defined before the page's scripts and fixed, so
// they cannot undo it; a root made some other way stays closed, and its
// links do not open.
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

// Hands over, once, what the latest gesture left under `key`; "" when
// nothing, or when it is too old.
QString takeScript(const char* key, const char* at, int lifetimeMs)
{
    return QStringLiteral(R"JS(
(function (lifetime) {
  var gesture = window.mirelLinkGesture;
  if (!gesture) return "";
  var kept = gesture.%1;
  gesture.%1 = "";
  return Date.now() - gesture.%2 <= lifetime ? kept : "";
})(%3)
)JS")
        .arg(QLatin1String(key), QLatin1String(at))
        .arg(lifetimeMs);
}

} // namespace

namespace PluginLinkGestureScripts {

QString gestureScript()
{
    return QString::fromUtf8(gestureSource).arg(PluginLinkSightScript::functions());
}

QString shadowRootsScript()
{
    return QString::fromUtf8(shadowRootsSource);
}

QString takeArmedLinkScript(int lifetimeMs)
{
    return takeScript("armed", "armedAt", lifetimeMs);
}

QString takeContextLinkScript(int lifetimeMs)
{
    return takeScript("context", "contextAt", lifetimeMs);
}

} // namespace PluginLinkGestureScripts
