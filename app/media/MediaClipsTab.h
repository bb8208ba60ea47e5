#pragma once

#include "data/CClip.h"
#include "media/MediaFilesTab.h"

// The media manager's audio and video tab: the item's clips, an audio or a
// video picture by each, the chosen one's description and file; a clip whose
// path is empty cannot be launched.
class MediaClipsTab : public MediaFilesTab<CClip> {
public:
    // Adds the tab to `tabs`; the add dialog opens over `owner`.
    MediaClipsTab(QTabWidget* tabs, QWidget* owner);

private:
    void AddRows(qint32 itemId) override;
    void ShowMore(const CClip& clip) override;
    void Browse() override;
    void Add() override;
};
