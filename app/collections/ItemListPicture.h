#pragma once

#include <QSize>
#include <QString>

// What the item list says under its placeholder when it cannot show an item's
// photograph: the file named, with what is wrong with it (cut off, not a
// picture, no decoder for its format...), as the item form's warning names it.
namespace ItemListPicture {

// The note for the photograph at `path`, as plain text, whose thumbnail the
// list shows at `shown` (an invalid size when its header could not be read);
// empty when it can be shown. A photograph whose thumbnail is made and whose file has not
// changed since is known whole without reading it; any other is walked to its
// end (not decoded), as its thumbnail is about to read it anyway.
QString NotShownText(const QString& path, QSize shown);

}  // namespace ItemListPicture
