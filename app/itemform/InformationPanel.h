#pragma once

// The item page's Information panel: the item's category, sub-category and
// medium, its numbers of photographs, clips and documents, its notes, and
// its present value and number of valuations (for layouts and spotting, its
// numbers of items or spots under their own headings). An amount is kept on
// one line; one stored past the money range is shown as such.
#include <QString>

#include <functional>

class CItem;

namespace itemform {

// Fills the panel of the item through `setInnerHtml` (element id, markup).
void ShowInformation(const CItem& item, const std::function<void(const QString&, const QString&)>& setInnerHtml);

}  // namespace itemform
