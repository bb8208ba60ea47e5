#pragma once

namespace testsupport {

// Brings the item form's Information box into view and tells each of its
// values that takes more lines than it has words ("id: text in n lines").
inline const char* const kInformationBox = R"JS((function () {
  var box = document.getElementById('i_owner');
  if (!box) return 'no Information box';
  box.scrollIntoView(false);
  var out = ['shown'];
  ['i_owner', 'i_genre', 'i_worktype', 'i_images', 'i_clips', 'i_documents', 'i_valuation', 'i_valuations']
    .forEach(function (id) {
      var e = document.getElementById(id);
      var text = e ? e.textContent.trim() : '';
      if (!text) return;
      var range = document.createRange();
      range.selectNodeContents(e);
      var tops = {}, rects = range.getClientRects();
      for (var i = 0; i < rects.length; ++i) tops[Math.round(rects[i].top)] = true;
      var lines = Object.keys(tops).length, words = text.split(/\s+/).length;
      if (lines > words) out.push(id + ': "' + text + '" in ' + lines + ' lines');
    });
  return out.join('\n');
})())JS";

}  // namespace testsupport
