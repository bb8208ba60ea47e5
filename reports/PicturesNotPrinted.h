#pragma once

// The photographs a run could not print because their files are damaged: a
// file cut off, one that is no picture, one that cannot be read. The item's
// block prints without its picture and the run goes on; once the run has
// ended the collector is told which files, and what is wrong with each
// (RunAndTell). A file that is gone is not told: the item prints without a
// picture, as for an item that has none.

#include <QString>
#include <QStringList>

namespace RailkeepReportorium {

// Notes a file that could not be printed, by the description of why.
void NotePictureNotPrinted(const QString& description);
// Starts a run's list afresh.
void ClearPicturesNotPrinted();
// The run's list, each file once, in the order met; emptied.
QStringList TakePicturesNotPrinted();
// The collector's box for them: the first few, and how many more.
QString PicturesNotPrintedText(const QStringList& descriptions);

}  // namespace RailkeepReportorium
