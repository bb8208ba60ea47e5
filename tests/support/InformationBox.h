#pragma once

namespace testsupport {

// Brings the item form's Information box into view and tells each of its
// labels and values that takes more lines than it has words ("id: text in n lines").
inline const char* const kInformationBox = R"JS((function () {
  var box = document.getElementById('i_owner');
  if (!box) return 'no Information box';
  (box.closest('table') || box).scrollIntoView(true);
  var out = ['shown'];
  var cells = (box.closest('table') || document).getElementsByTagName('td');
  Array.prototype.forEach.call(cells, function (e) {
      var id = e.id || e.textContent.trim();
      var text = e.textContent.trim();
      if (!text) return;
      // The lines its text stands on.
      var tops = {}, walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT), node;
      while ((node = walker.nextNode())) {
        var range = document.createRange();
        range.selectNodeContents(node);
        var rects = range.getClientRects();
        for (var i = 0; i < rects.length; ++i) tops[Math.round(rects[i].top)] = true;
      }
      var lines = Object.keys(tops).length, words = text.split(/\s+/).length;
      if (lines > words) out.push(id + ': "' + text + '" in ' + lines + ' lines');
    });
  return out.join('\n');
})())JS";

}  // namespace testsupport
