/*
 * Supplies JavaScript definitions that judge whether a link is visible at a point and record a
 * link's state for later comparison. stateOf gathers the address, place, tab index and visibility,
 * and sameState compares two such records. Visibility at a point needs two answers: shown looks
 * for something painted in the link and multiplies the opacity up through its ancestors, while
 * reachedAt runs the hit test and looks for covering elements, then repeats both for each
 * enclosing frame up to the top. The text calls hrefOf without defining it, so the script that
 * embeds it must provide that function in the same scope.
 */
#include "PluginLinkSightScript.h"

namespace {

// Below a quarter of its colour or opacity, a link is taken for one the user
// cannot make out; a dimmed link of an honest page stays well above.
const char* const sightSource = R"JS(
  var leastAlpha = 0.25;
  var leastSide = 2;
  // Elements a page cannot make transparent by its colours alone.
  var drawnKinds = ["img", "svg", "canvas", "video", "picture", "object", "embed", "iframe", "input", "button",
                    "select", "textarea", "meter", "progress"];
  // Descendants looked at for something painted, so a link of a million
  // children costs no more than a small one.
  var maxLookedAt = 256;
  function styleOf(element) { return element.ownerDocument.defaultView.getComputedStyle(element); }
  // Computed colours read "rgb(r, g, b)" or "rgba(r, g, b, a)".
  function alphaOf(color) {
    if (color === "transparent") return 0;
    var match = /^rgba\([^,]+,[^,]+,[^,]+,\s*([\d.e+-]+)\s*\)$/.exec(color);
    return match ? parseFloat(match[1]) : 1;
  }
  function filterAlpha(filter) {
    var alpha = 1;
    filter.replace(/opacity\(\s*([\d.e+-]+)(%?)\s*\)/g, function (whole, value, percent) {
      alpha *= parseFloat(value) / (percent ? 100 : 1);
      return whole;
    });
    return alpha;
  }
  function isShadowRoot(node) { return node.nodeType === Node.DOCUMENT_FRAGMENT_NODE && !!node.host; }
  // The parent it is drawn in: a slot for a slotted node, the host above a
  // shadow root, the frame's element above a frame's document; undefined when
  // that frame lies in a document these scripts cannot reach.
  function drawnParent(node) {
    if (node.assignedSlot) return node.assignedSlot;
    var parent = node.parentNode;
    if (!parent) return null;
    if (isShadowRoot(parent)) return parent.host;
    if (parent.nodeType !== Node.DOCUMENT_NODE) return parent;
    var win = parent.defaultView;
    if (!win || win === win.top) return null;
    return win.frameElement || undefined;
  }
  // What part of its paint reaches the screen: 0 when it, or anything it is
  // drawn in, is not displayed, or is too transparent.
  function shownAlpha(element) {
    var alpha = 1;
    for (var node = element; node !== null; node = drawnParent(node)) {
      if (node === undefined) return 0;
      if (node.nodeType !== Node.ELEMENT_NODE) continue;
      var style = styleOf(node);
      if (style.display === "none") return 0;
      alpha *= parseFloat(style.opacity) * filterAlpha(style.filter);
      if (!(alpha >= leastAlpha)) return 0;
    }
    return alpha;
  }
  function hasSize(element) {
    var box = element.getBoundingClientRect();
    return box.width >= leastSide && box.height >= leastSide;
  }
  function paintsBox(style) {
    if (alphaOf(style.backgroundColor) >= leastAlpha || style.backgroundImage !== "none" || style.boxShadow !== "none")
      return true;
    return ["Top", "Right", "Bottom", "Left"].some(function (side) {
      var kind = style["border" + side + "Style"];
      return kind !== "none" && kind !== "hidden" && parseFloat(style["border" + side + "Width"]) >= 1 &&
             alphaOf(style["border" + side + "Color"]) >= leastAlpha;
    });
  }
  function paintsText(element, style) {
    if (alphaOf(style.webkitTextFillColor) < leastAlpha || parseFloat(style.fontSize) < 4) return false;
    for (var child = element.firstChild; child !== null; child = child.nextSibling)
      if (child.nodeType === Node.TEXT_NODE && /\S/.test(child.data)) return true;
    return false;
  }
  // A shape or text of a drawing paints with its fill and stroke.
  var drawingShapes = ["rect", "circle", "ellipse", "line", "path", "polygon", "polyline", "text", "image", "use"];
  function paintsShape(element, style) {
    if (element.namespaceURI !== "http://www.w3.org/2000/svg" || drawingShapes.indexOf(element.localName) < 0)
      return false;
    function paints(paint, opacity) {
      return paint !== "none" && (paint.indexOf("url(") >= 0 || alphaOf(paint) >= leastAlpha) &&
             parseFloat(opacity) >= leastAlpha;
    }
    return element.localName === "image" || paints(style.fill, style.fillOpacity) ||
           (paints(style.stroke, style.strokeOpacity) && parseFloat(style.strokeWidth) > 0);
  }
  function paintsItself(element) {
    var style = styleOf(element);
    if (style.visibility !== "visible" || !hasSize(element)) return false;
    return drawnKinds.indexOf(element.localName) >= 0 || paintsBox(style) || paintsText(element, style) ||
           paintsShape(element, style);
  }
  // The link, or something drawn in it, paints what the user can make out.
  function painted(link) {
    var waiting = [link], looked = 0;
    while (waiting.length > 0 && looked < maxLookedAt) {
      var element = waiting.shift();
      looked += 1;
      if (paintsItself(element) && shownAlpha(element) > 0) return true;
      var children = element.shadowRoot ? element.shadowRoot.children : element.children;
      for (var i = 0; i < children.length; i += 1) waiting.push(children[i]);
    }
    return false;
  }
  function shown(link) {
    return styleOf(link).visibility === "visible" && shownAlpha(link) > 0 && painted(link);
  }
  // The element the engine's hit test reaches at the point, inside shadow roots too.
  function elementAt(doc, x, y) {
    var found = doc.elementFromPoint(x, y);
    while (found !== null && found.shadowRoot) {
      var inner = found.shadowRoot.elementFromPoint(x, y);
      if (inner === null || inner === found) break;
      found = inner;
    }
    return found;
  }
  // An element the page made deaf to the pointer (pointer-events: none) is
  // passed by the hit test, yet paints over what lies under it: an opaque one
  // at the point, painted above the link, covers it. Beyond maxCoverLooks
  // elements a document is taken as covering.
  var maxCoverLooks = 20000;
  function paintsOpaque(element, style) {
    return (drawnKinds.indexOf(element.localName) >= 0 || alphaOf(style.backgroundColor) >= 0.9 ||
            style.backgroundImage !== "none") && style.visibility === "visible" && shownAlpha(element) >= 0.9;
  }
  function layerOf(style) {
    return style.position === "static" ? null : (parseInt(style.zIndex, 10) || 0);
  }
  function paintsAbove(element, style, link) {
    var over = layerOf(style), under = layerOf(styleOf(link));
    var after = element.getRootNode() !== link.getRootNode() ||
                (link.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
    if (over === null) return under === null && after;
    if (over < 0) return false;
    return under === null || over > under || (over === under && after);
  }
  function coveredAt(link, x, y) {
    var waiting = [link.ownerDocument], looks = 0;
    while (waiting.length > 0) {
      var walker = document.createTreeWalker(waiting.pop(), NodeFilter.SHOW_ELEMENT);
      for (var element = walker.nextNode(); element !== null; element = walker.nextNode()) {
        if (++looks > maxCoverLooks) return true;
        if (element.shadowRoot) waiting.push(element.shadowRoot);
        var style = styleOf(element);
        if (style.pointerEvents !== "none" || drawnWithin(element, link) || drawnWithin(link, element)) continue;
        var box = element.getBoundingClientRect();
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom && paintsOpaque(element, style) &&
            paintsAbove(element, style, link))
          return true;
      }
    }
    return false;
  }
  function drawnWithin(node, ancestor) {
    for (; node; node = drawnParent(node))
      if (node === ancestor) return true;
    return false;
  }
  // The point, in the viewport of `win`, reaches `element` there, and the
  // frame at that point in every frame above.
  function reachedAt(element, x, y) {
    var win = element.ownerDocument.defaultView;
    for (;;) {
      if (!(x >= 0 && y >= 0 && x < win.innerWidth && y < win.innerHeight)) return false;
      var hit = elementAt(win.document, x, y);
      if (hit === null || !drawnWithin(hit, element) || styleOf(hit).visibility !== "visible" ||
          coveredAt(element, x, y))
        return false;
      if (win === win.top) return true;
      var frame = win.frameElement;
      if (!frame) return false;
      var box = frame.getBoundingClientRect(), frameStyle = styleOf(frame);
      x += box.left + frame.clientLeft + parseFloat(frameStyle.paddingLeft);
      y += box.top + frame.clientTop + parseFloat(frameStyle.paddingTop);
      element = frame;
      win = frame.ownerDocument.defaultView;
    }
  }
  function seenAt(link, x, y) {
    return shown(link) && reachedAt(link, x, y);
  }
  function seenNow(link) {
    var win = link.ownerDocument.defaultView;
    var boxes = link.getClientRects();
    for (var i = 0; i < boxes.length && i < 8; i += 1) {
      var left = Math.max(boxes[i].left, 0), right = Math.min(boxes[i].right, win.innerWidth);
      var top = Math.max(boxes[i].top, 0), bottom = Math.min(boxes[i].bottom, win.innerHeight);
      if (right - left >= 1 && bottom - top >= 1 && seenAt(link, (left + right) / 2, (top + bottom) / 2)) return true;
    }
    return false;
  }
  // Where the link lies in its page: its box with what is scrolled above it added back.
  function placeOf(link) {
    var box = link.getBoundingClientRect();
    var x = box.left, y = box.top;
    // The document's scrolling element is one of the ancestors.
    for (var node = drawnParent(link); node; node = drawnParent(node)) {
      if (node.ownerDocument !== link.ownerDocument) break;
      x += node.scrollLeft;
      y += node.scrollTop;
    }
    return [x, y, box.width, box.height];
  }
  function stateOf(link, x, y) {
    return { link: link, href: hrefOf(link), place: placeOf(link), tabIndex: link.tabIndex,
             seen: x === undefined ? shown(link) : seenAt(link, x, y) };
  }
  // A link's own look of being pressed or focused (:active, :focus) may
  // move or scale it a little; a page that shows, grows or moves it moves it
  // more than this.
  function nearPlace(before, after) {
    var slackX = Math.max(4, before[2] * 0.05), slackY = Math.max(4, before[3] * 0.05);
    return Math.abs(before[0] - after[0]) <= slackX && Math.abs(before[2] - after[2]) <= slackX &&
           Math.abs(before[1] - after[1]) <= slackY && Math.abs(before[3] - after[3]) <= slackY;
  }
  function sameState(before, after) {
    return before.link === after.link && before.href === after.href && before.tabIndex === after.tabIndex &&
           before.seen === after.seen && nearPlace(before.place, after.place);
  }
  function linksIn(roots) {
    var links = [];
    for (var i = 0; i < roots.length && links.length < %1; i += 1) {
      var found = roots[i].querySelectorAll("a[href], area[href], a[*|href]");
      for (var j = 0; j < found.length && links.length < %1; j += 1) links.push(found[j]);
    }
    return links;
  }
)JS";

} // namespace

namespace PluginLinkSightScript {

// Opacity multiplies along the drawn ancestors: a link at 0.5 inside a box at 0.4 reaches 0.2,
// below leastAlpha, and counts as not shown. The test is written as a negated comparison so that a
// value that fails to parse, NaN, is rejected too. When reachedAt climbs out of a frame, it adds
// the frame's left edge, border and padding: x 10 in a frame at 100 with border 2 and padding 5
// becomes 117 above. nearPlace allows the larger of 4 pixels and 5 percent of the earlier size, so
// a box 200 by 20 may shift 10 across and 4 down.
QString functions()
{
    // Both %1 markers in linksIn get the same number, because arg replaces each occurrence of the
    // lowest marker; a new percent sign followed by a digit in the script would be taken for a
    // marker as well. With 500, links are collected root by root in the order given and the 501st
    // is left out. The script's other limits lean towards unseen: painted gives up after 256
    // elements and answers false, coveredAt answers true past 20000, and seenNow tries at most 8
    // of the link's boxes. Raising one costs time on large pages, as computed styles are read per
    // element.
    return QString::fromUtf8(sightSource).arg(maxStatedLinks);
}

} // namespace PluginLinkSightScript
