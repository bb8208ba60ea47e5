#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// What a link summary prints a block for, and the list at the foot of it.
enum class LinkSummaryKind {
    Layout,  // a layout, with the items placed on it (rptLayoutItems)
    Spotting,  // a sighting, with the items seen there (rptSpottingItems)
    Spotted,  // an item of a spotting inventory, with its sightings (rptSpottedItems)
};

// The common ground of the six summaries of layouts, sightings and spotted
// items, each with or without the record's picture: one block per record of
// the summary query (title, date, inventory number, picture, look-up values,
// dimensions, four note boxes) ending in the list of the records linked to it
// through LayoutItems or SpottingItems, printed by a fresh item list made in
// SubReport1 for each run and given that record's statement row by row.
class LinkSummaryLayout : public ReportLayout {
    Q_OBJECT
public:
    // The statement of the item list for the record `id`.
    static QString ItemListSource(LinkSummaryKind kind, qint64 id);
    // The item list's layout name.
    static QString ItemListLayout(LinkSummaryKind kind);

protected:
    LinkSummaryLayout(const QString& name, LinkSummaryKind kind, bool withPicture);

private:
    void Build();
    void FormatDetail();

    LinkSummaryKind m_kind;
    bool m_withPicture;
};

}  // namespace RailkeepReportorium
