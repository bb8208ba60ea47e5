/*
 * Gives the shared add dialog its clip wording, table, file patterns and window size; browsing,
 * the duplicate check and closing all run in the base class.
 */
#include "media/frmAddClip.h"

namespace {
const frmAddMedia::Design kDesign{"frmAddClip",
                                  "Clips",
                                  "clip",
                                  "Path:",
                                  "Open Audio/Video Image",
                                  "*.avi;*.mov;*.wav",
                                  "Audio/Video Files",
                                  6450,
                                  5130,
                                  platform::ui::FileKind::Clips};
}  // namespace

frmAddClip::frmAddClip(qint32 pennetId, QWidget* parent) : frmAddMedia(kDesign, pennetId, parent)
{
    // The path row at 1740 clears the description box, which ends at 660 + 855 = 1515.
    PlaceCommon(3610, 1740);
}
