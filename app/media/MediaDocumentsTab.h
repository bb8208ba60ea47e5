#pragma once

#include "data/CDocument.h"
#include "media/MediaFilesTab.h"

// The media manager's documents tab: the item's documents, the chosen one's
// description, type and file.
class MediaDocumentsTab : public MediaFilesTab<CDocument> {
public:
    // Adds the tab to `tabs`; the add dialog opens over `owner`.
    MediaDocumentsTab(QTabWidget* tabs, QWidget* owner);

private:
    void AddRows(qint32 itemId) override;
    void ShowMore(const CDocument& document) override;
    void ClearMore() override;
    void Browse() override;
    void Add() override;

    QLineEdit* txtDocType = nullptr;
};
