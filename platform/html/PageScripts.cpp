/*
 * Builds, as text, the scripts that tie the pages to the view; nothing is run here. In a frame,
 * listeners turn input into a JSON message with the frame's path, generation and last write seen,
 * and hand it to __rkPost of the top page, which queues it until the web channel's rkBridge is
 * connected. The other way, the view calls __rkApply or __rkSwap in the top page, which finds the
 * frame by its path and refuses the patches if the frame's generation is not the one they were
 * made for. The __rk names on the windows are the state both scripts share.
 */
#include "platform/html/PageScripts.h"

#include "platform/html/Engine.h"
#include "platform/html/PageJson.h"

#include "platform/ui/Fonts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace platform::html {

namespace {

// Runs in the top page only: the channel to the view, and the entry points
// through which the view sends patches and the frames send their reports.
const char* const kTopScript = R"JS(
(function () {
  if (window.__rkPost) return;
  // Reports the frames made before this ran (the engine ran it late) go first.
  var queue = window.__rkWaiting || [], bridge = null;
  window.__rkWaiting = null;
  window.__rkPost = function (json) { if (bridge) bridge.report(json); else queue.push(json); };
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) { setTimeout(connect, 5); return; }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.rkBridge;
      while (queue.length) bridge.report(queue.shift());
    });
  }
  connect();
  function frameAt(path) {
    var w = window;
    if (path === '') return w;
    var parts = path.split('.');
    for (var i = 0; i < parts.length; ++i) {
      w = w.frames[+parts[i]];
      if (!w) return null;
    }
    return w;
  }
  window.__rkNavigate = function (path, url) {
    var w = frameAt(path);
    if (w) w.location.replace(url);
  };
  // A frame's new document of the same shape as the one shown takes its
  // place without a reload: the patches make what differs, and the address,
  // the scroll position and the focus are as a load would leave them.
  window.__rkSwap = function (path, generation, next, url, isBody, patches) {
    var w = frameAt(path);
    if (!w || w.__rkGeneration !== generation) return false;
    var d = w.document, b = d.body;
    if (!b) return false;
    // Reported under the document going away, so the model drops it.
    var a = d.activeElement;
    if (a && a !== b && a.blur) a.blur();
    w.__rkGeneration = next;
    // The address changes with the file only: a new address costs the
    // engine a navigation, and its query (the frame's marks) is for loads,
    // which the program redirects from a stale one.
    var here = w.location.href;
    if (here.indexOf('#') >= 0 || here.replace(/\?.*$/, '') !== url.replace(/[?#].*$/, ''))
      try { w.history.replaceState(null, '', url); }
      catch (e) { console.warn('railkeep passed over: __rkSwap: the frame ' + path + ' keeps its address: ' + e); }
    window.__rkApply(path, next, patches);
    // Back to the top once the changes are made: the engine lays the frame
    // out for it, and would lay it out again for changes made after.
    if (isBody) w.scrollTo(0, 0);
    return true;
  };
  window.__rkApply = function (path, generation, patches, written) {
    var w = frameAt(path);
    if (!w || w.__rkGeneration !== generation) return false;
    if (written !== undefined) w.__rkWritten = written;
    var d = w.document;
    // The patches come in document order: each element is found by walking
    // on from the last one found, not by counting from the start again (a
    // list of all elements counts again after every change of content).
    var all = d.getElementsByTagName('*'), at = -1, last = null;
    function find(index) {
      if (last && index >= at) {
        while (last && at < index) {
          var next = last.firstElementChild;
          while (!next && last) { next = last.nextElementSibling; if (!next) last = last.parentElement; }
          last = next;
          ++at;
        }
        if (last) return last;
      }
      last = all[index];
      at = index;
      return last;
    }
    for (var i = 0; i < patches.length; ++i) {
      var p = patches[i];
      if (p.op === 'at') { w.scrollTo(p.x, p.y); continue; }
      if (p.op === 'scroll') {
        var anchor = d.getElementById(p.name) || d.getElementsByName(p.name)[0];
        if (anchor) anchor.scrollIntoView(); else if (!p.name) w.scrollTo(0, 0);
        continue;
      }
      var el = find(p.index);
      if (!el) continue;
      switch (p.op) {
      // Text alone is set as text: the same nodes, without the parser.
      case 'html': if (/[<&\r\0]/.test(p.html)) el.innerHTML = p.html; else el.textContent = p.html; break;
      case 'outer': el.outerHTML = p.html; last = null; break;
      case 'attr': if (p.value === null) el.removeAttribute(p.name); else el.setAttribute(p.name, p.value); break;
      case 'value': el.value = p.value; el.__rkValue = p.value; break;
      case 'checked': el.checked = p.flag; break;
      case 'selected': el.selectedIndex = p.number; break;
      // The box that had the keys when the page was drawn again, with the
      // caret after its text.
      case 'focus':
        el.focus({ preventScroll: true });
        if (typeof el.selectionStart === 'number') el.setSelectionRange(el.value.length, el.value.length);
        break;
      }
    }
    return true;
  };
  // Before a save the program asks every frame for what the user typed that
  // it has not reported yet; the answer comes behind every report the frames
  // made before it. The question comes by another way than the keys, and
  // may overtake keys typed just before it: the program sends a marker key
  // behind them (__rkMarker), numbered by the program from the page's load,
  // and a question waits until the page has seen the marker it names. The
  // questions are answered in the order asked, each once, however late the
  // page runs and in whatever order markers and questions come in.
  function settle(mark) {
    (function flush(w) {
      try { if (w.__rkFlush) w.__rkFlush(); }
      catch (e) { console.warn('railkeep passed over: __rkSettle: a frame did not report its fields: ' + e); }
      for (var i = 0; i < w.frames.length; ++i) flush(w.frames[i]);
    })(window);
    window.__rkPost(JSON.stringify({ type: 'settled', mark: mark }));
  }
  var markersSeen = 0, asked = [];
  function answer() {
    while (asked.length && asked[0].marker <= markersSeen) settle(asked.shift().mark);
  }
  window.__rkMarker = function () { ++markersSeen; answer(); };
  window.__rkSettle = function (mark, marker) {
    asked.push({ mark: mark, marker: marker });
    answer();
    return true;
  };
})();
)JS";

// Runs in every frame of our pages: reports the user's input to the view,
// and keeps links from being followed by the browser (the model follows them).
const char* const kFrameScript = R"JS(
(function () {
  if (window.__rkGeneration !== undefined) return;
  var params = new URLSearchParams(location.search);
  if (!params.has('rkf')) return;
  var frame = params.get('rkf');
  // The view's mark of the document shown; a document put in place without
  // a reload (__rkSwap) gets a new one.
  window.__rkGeneration = +params.get('rks');
  function post(message) {
    message.frame = frame;
    message.generation = window.__rkGeneration;
    message.written = window.__rkWritten || 0;
    var json = JSON.stringify(message);
    // The top page may be between documents: the report cannot reach the
    // program, and says so where the program hears the page's warnings.
    try {
      var top = window.top;
      if (typeof top.__rkPost === 'function') { top.__rkPost(json); return; }
      // The top document runs none of the view's scripts (the engine made
      // it before it had them): the report waits there in its order, and
      // the engine is asked, once, to run them there.
      if (!top.__rkWaiting) { top.__rkWaiting = []; console.warn(%1); }
      top.__rkWaiting.push(json);
    } catch (e) {
      console.warn('railkeep passed over: a ' + message.type + ' report of the frame ' + frame + ' was lost: ' + e);
    }
  }
  function indexOf(el) {
    if (!el || el.ownerDocument !== document || el === document.body) return -1;
    var all = document.getElementsByTagName('*');
    for (var i = 0; i < all.length; ++i) if (all[i] === el) return i;
    return -1;
  }
  function report(type, e) {
    var t = e.target;
    if (!t || t.nodeType !== 1) return;
    var message = { type: type, target: indexOf(t), targetId: t.id || '' };
    if (t === document.body) message.target = Array.prototype.indexOf.call(document.getElementsByTagName('*'), t);
    var active = type === 'focusout' ? e.relatedTarget : document.activeElement;
    message.active = indexOf(active);
    message.activeId = (message.active >= 0 && active.id) || '';
    if (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA') {
      message.value = t.value;
      t.__rkValue = t.value;
      if (t.type === 'checkbox' || t.type === 'radio') message.checked = t.checked;
    }
    if (t.tagName === 'SELECT') message.selectedIndex = t.selectedIndex;
    post(message);
  }
  // Text boxes whose text differs from what was last reported or written
  // (what an input method is still composing, say) report it now. A box
  // never reported nor written holds what the page was served with until
  // the user types into it.
  window.__rkFlush = function () {
    var boxes = document.querySelectorAll('input, textarea');
    for (var i = 0; i < boxes.length; ++i) {
      var box = boxes[i];
      if (box.type === 'checkbox' || box.type === 'radio') continue;
      if ((box.__rkValue === undefined ? box.defaultValue : box.__rkValue) === box.value) continue;
      report('input', { target: box });
    }
  };
  // The program's marker key (F24, which no keyboard here has) is no input:
  // it tells the top page that the keys typed before it are in.
  ['keydown', 'keypress', 'keyup'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.key !== 'F24') return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (type !== 'keydown') return;
      try { window.top.__rkMarker(); }
      catch (err) { console.warn('railkeep passed over: the marker key of the frame ' + frame + ' was lost: ' + err); }
    }, true);
  });
  ['mousedown', 'click', 'keyup', 'input', 'change', 'focusin', 'focusout'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (type === 'click' && e.target && e.target.closest && e.target.closest('a[href], area[href]'))
        e.preventDefault();
      report(type, e);
    }, true);
  });
  // A box's length limit (maxlength) holds what the user puts in, and the
  // engine cuts what does not fit without a word: the box says so, as the
  // program's other boxes do, in a note under it that takes no input and
  // stands after every element of the page (the program's patches name
  // elements by their place). It goes with the box's focus, or after a while.
  var notice = null, noticeTimer = 0;
  function hideNotice() {
    clearTimeout(noticeTimer);
    if (notice && notice.parentNode) notice.parentNode.removeChild(notice);
    notice = null;
  }
  function tellLimit(box) {
    hideNotice();
    notice = document.createElement('div');
    notice.id = '__rkLimitNotice';
    notice.textContent = 'This box takes at most ' + box.maxLength + ' characters.';
    var r = box.getBoundingClientRect();
    notice.setAttribute('style', 'position:absolute;z-index:2147483647;pointer-events:none;white-space:nowrap;' +
      'background:InfoBackground;color:InfoText;border:1px solid InfoText;padding:1px 3px;font:caption;' +
      'left:' + Math.round(r.left + window.scrollX) + 'px;top:' + Math.round(r.bottom + window.scrollY) + 'px');
    (document.body || document.documentElement).appendChild(notice);
    noticeTimer = setTimeout(hideNotice, 4000);
  }
  window.addEventListener('beforeinput', function (e) {
    var box = e.target;
    if (!box || (box.tagName !== 'INPUT' && box.tagName !== 'TEXTAREA') || !(box.maxLength >= 0) ||
        !/^insert/.test(e.inputType || '') || typeof box.selectionStart !== 'number')
      return;
    var text = e.data;
    if ((text === null || text === undefined) && e.dataTransfer) text = e.dataTransfer.getData('text/plain');
    if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') text = '\n';
    if (!text) return;
    if (box.value.length - (box.selectionEnd - box.selectionStart) + text.length > box.maxLength) tellLimit(box);
  }, true);
  window.addEventListener('focusout', function (e) { if (notice && e.target !== notice) hideNotice(); }, true);

  // Where the user scrolled to: a page drawn again goes back there.
  window.addEventListener('scroll', function () {
    post({ type: 'scroll', x: Math.round(window.scrollX), y: Math.round(window.scrollY) });
  }, { passive: true });
  // Ready once laid out with the faces it uses (reading a size lays the page
  // out, which asks for them).
  // (Run late in a document already parsed, it looks at once.)
  function loaded() {
    var done = false;
    function ready() { if (!done) { done = true; post({ type: 'ready' }); } }
    try {
      if (document.body) void document.body.offsetWidth;
      if (document.fonts && document.fonts.ready) { document.fonts.ready.then(ready, ready); setTimeout(ready, 3000); }
      else ready();
    } catch (e) { ready(); }
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', loaded);
  else loaded();
})();
)JS";

}  // namespace

// In __rkApply a patch's index counts the elements as the patches before it have left them, so the
// patches must be applied in the order given. From element 4, find(6) takes two steps: first
// child, else next sibling, else the next sibling of the nearest parent that has one. A smaller
// index, or one after an outer patch, is looked up in the live list instead. A question asked with
// marker 2 while markersSeen is 1 waits; the next marker key makes it 2, and settle flushes the
// frames, then posts the answer behind their reports. A second run stops at the __rkPost check.
QString TopScript() { return QLatin1String(kTopScript); }

// The warning text goes in as a quoted literal for console.warn(%1); the script must not contain
// another %1, such as a remainder written without a space, since arg would fill that too. The
// generation is made a number because the top script compares it with !==. On a flush, a box
// served with "ab" and now holding "abc" is reported once: the report stores "abc" in __rkValue,
// so the next flush passes it over. For the length note, 8 characters with 3 selected and 6 coming
// in make 11, which is over a limit of 10.
QString FrameScript() { return QString::fromLatin1(kFrameScript).arg(Json(QString::fromLatin1(kTopScriptsMissing))); }

// The program's faces under the font names the pages ask for (the same
// substitution table as the windows'); fetched only when a page uses them.
QString FontScript()
{
    // One entry for each face of the table, so the bold and the normal face of one family are
    // separate entries under the same name. With an empty table the script gets an empty array and
    // adds nothing.
    QJsonArray faces;
    for (const platform::ui::PageFontFace& face : platform::ui::PageFontFaces()) {
        QJsonObject json;
        json[QStringLiteral("family")] = face.family;
        // Relative to the page's own origin, which is the view's.
        QUrl url;
        // The path is set as plain text and encoded only on the way out, so characters with a
        // meaning in an address stay part of the path: a space becomes %20, and a # becomes %23
        // instead of starting a fragment. cleanPath first takes out doubled slashes and "." or
        // ".." steps, which the browser would otherwise resolve in its own way before asking for
        // the file.
        url.setPath(QDir::cleanPath(face.file));
        // Encoding also turns a double quote into %22, which matters because the script puts this
        // text between double quotes in url("..."); a bare quote would end the address early.
        json[QStringLiteral("url")] = url.toString(QUrl::FullyEncoded);
        // Weight and style are how the browser tells faces of one family apart: text in bold takes
        // the entry marked bold, where without the mark it would have only normal faces to choose
        // from and would thicken one itself. The words are those the FontFace descriptors take.
        json[QStringLiteral("weight")] = face.bold ? QStringLiteral("bold") : QStringLiteral("normal");
        json[QStringLiteral("style")] = face.italic ? QStringLiteral("italic") : QStringLiteral("normal");
        faces.append(json);
    }
    // The script does its work once per document, as __rkFonts is set before the first face is
    // added, and does nothing where the page has no FontFace. Each face has its own try, so one
    // that is refused leaves a warning and the rest are still added. The compact JSON is itself a
    // valid script array and goes in at %1 without further quoting. It holds percent signs from
    // the encoded addresses, so it has to be the last text filled in: a further arg call would
    // search those too and could take %20 for a place marker.
    return QStringLiteral(
               "(function () {\n"
               "  if (window.__rkFonts || !document.fonts || typeof FontFace === 'undefined') return;\n"
               "  window.__rkFonts = true;\n"
               "  var faces = %1;\n"
               "  for (var i = 0; i < faces.length; ++i) {\n"
               "    var f = faces[i];\n"
               "    try { document.fonts.add(new FontFace(f.family, 'url(\"' + f.url + '\")',\n"
               "                                          { weight: f.weight, style: f.style })); }\n"
               "    catch (e) { console.warn('railkeep passed over: the face ' + f.family + ' is not used: ' + e); }\n"
               "  }\n"
               "})();\n")
        .arg(QString::fromUtf8(QJsonDocument(faces).toJson(QJsonDocument::Compact)));
}

// Gives the text of a script to be run in the top page, which evaluates the expression in the
// frame at framePath and returns its value. The path is made of places among child frames, joined
// by dots: an empty path is the top page itself, and "0.2" is the third child of its first child.
// It has to name a frame that exists, since this walk makes no check on the way as frameAt in the
// top script does. The frame must also share the top page's origin, or the browser refuses access
// to its names.
QString EvaluateScript(const QString& framePath, const QString& expression)
{
    // The call makes the frame's window this, and the with statement looks names up there first:
    // for "document.title" the eval runs with (this) { document.title } and gives the frame's
    // title, not the top page's. A with statement is an error in strict code, so this text must
    // not be made strict. Json makes both texts string literals, so quotes and line breaks in them
    // cannot break the script around them. An expression must not end in a line comment, which
    // would swallow the closing brace. Both go in by one arg call, so a %1 or %2 inside either is
    // left alone.
    return QStringLiteral("(function () { var w = window; var p = %1; if (p !== '') { var parts = p.split('.');"
                          " for (var i = 0; i < parts.length; ++i) w = w.frames[+parts[i]]; }"
                          " return (function () { return eval(%2); }).call(w); })()")
        .arg(Json(framePath), Json(QStringLiteral("with (this) { ") + expression + QStringLiteral(" }")));
}

}  // namespace platform::html
