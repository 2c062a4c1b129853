#include "PluginLinkGestureScripts.h"

namespace {

const char* const gestureSource = R"JS(
(function () {
  var own = { pressed: null, pressedHref: "", armed: "", armedAt: 0, context: "", contextAt: 0 };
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
  // The link the event's target lies in, through open shadow trees; none
  // when a field comes first.
  function linkOf(event) {
    var elements = elementsOf(event);
    for (var i = 0; i < elements.length; i += 1) {
      if (isField(elements[i])) return null;
      if (isLink(elements[i])) return elements[i];
    }
    return null;
  }
  function hrefUnder(event) {
    var link = linkOf(event);
    return link ? hrefOf(link) : "";
  }
  // What the page puts in place while one of the user's presses or Tabs is
  // handled, in the document and in every open shadow tree there was: the
  // focus the engine then moves onto it is not the user's.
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
  // The focus the engine moves for the latest of the user's events, a press or
  // Tab, after the page's handlers of it ran and within its task, is the
  // user's; a focus moved in a handler, for another event or later is not.
  var userFocused = null, focusingEvent = null, watch = null;
  ["pointerdown", "mousedown", "pointerup", "mouseup", "click", "keydown", "keyup"].forEach(function (name) {
    window.addEventListener(name, function (event) {
      if (!event.isTrusted) return;
      focusingEvent = event;
      if (name === "pointerdown" || (name === "keydown" && event.key === "Tab")) {
        if (watch !== null) watch.observer.disconnect();
        var started = watchInsertions();
        watch = started;
        setTimeout(function () { started.observer.disconnect(); if (watch === started) watch = null; }, 0);
      }
      setTimeout(function () { if (focusingEvent === event) focusingEvent = null; }, 0);
    }, true);
  });
  window.addEventListener("focusin", function (event) {
    var by = focusingEvent;
    var focused = elementsOf(event)[0];
    var own = by !== null && by.eventPhase === Event.NONE && !by.defaultPrevented &&
              (by.type === "mousedown" || by.key === "Tab") && watch !== null && !insertedDuring(watch, focused);
    userFocused = own ? focused : null;
  }, true);
  window.addEventListener("pointerdown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    gesture.armed = "";
    gesture.pressed = event.button === 0 ? linkOf(event) : null;
    gesture.pressedHref = gesture.pressed ? hrefOf(gesture.pressed) : "";
    gesture.context = event.button === 2 ? hrefUnder(event) : "";
    gesture.contextAt = Date.now();
  }, true);
  window.addEventListener("pointerup", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var link = event.button === 0 ? linkOf(event) : null;
    gesture.armed = link && link === gesture.pressed ? gesture.pressedHref : "";
    gesture.armedAt = Date.now();
    gesture.pressed = null;
  }, true);
  window.addEventListener("keydown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var focused = elementsOf(event)[0];
    var onLink = event.key === "Enter" && focused && focused === userFocused && !isField(focused) && isLink(focused);
    gesture.pressed = null;
    gesture.armed = onLink ? hrefOf(focused) : "";
    gesture.armedAt = Date.now();
    gesture.context = "";
  }, true);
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
    return QString::fromUtf8(gestureSource);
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
