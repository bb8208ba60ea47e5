#pragma once

#include <QString>

class CItemDescList;

// Ordering the open collection's items, cutting them into pages and filling
// the item scroller a page at a time.
namespace modGeneral {

// The ordered list of the last ordering: positions 1 to the item count
// (position 0 is never used).
const CItemDescList& ItemPositions();
// The current page: its first and last positions and its key.
int CurrentFirst();
int CurrentLast();
QString CurrentPageKey();

// The ordered statement of the item list for an order code, direction and
// filter condition; the record library builds it (ItemListQueries).
QString ItemListQuery(int orderCode, const QString& direction, const QString& filterClause, long collectionId);
// The abbreviation of a row's order column under an order code.
QString ItemAbbreviation(int orderCode, const QVariant& value);
// The page key of positions first to last: "P" and six digits each.
QString PageKey(int first, int last);

// How long a page fetch runs before its progress window shows, and how long
// the window then waits between two updates (milliseconds); 0 and 0 show it
// at once and update it for every item.
inline constexpr int kProgressDelayMs = 200;
inline constexpr int kProgressIntervalMs = 200;
void SetProgressTimingForTesting(int delayMs, int intervalMs);

void OrganiseItems(bool fetch);
void ChangePage(const QString& pageKey, bool selectFirst);
void FetchPennets(int first, int last, bool selectFirst);
// The shell's fill of the order combo: all fourteen fields, the order code selected.
void FillOrderByList();
void SetupFilter();
void ClearFilterFields();

}  // namespace modGeneral
