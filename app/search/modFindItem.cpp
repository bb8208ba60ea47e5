/*
 * Turns an item ID into its place in the main window's list, then walks the page keys for the
 * range that holds this place and asks the link to change to that page and choose the item.
 */
#include "search/modFindItem.h"

#include "data/CItemDesc.h"
#include "platform/ui/ToolBands.h"
#include "session/MainWindowLink.h"

#include <QCoreApplication>
#include <QWidget>

namespace modFindItem {

int ItemPosition(qint32 itemId)
{
    // Slot 0 is skipped, which leaves 0 free as the answer for an item the list lacks.
    const auto& positions = MainWindowLink::Current().ItemPositions();
    for (int i = 1; i < positions.size(); ++i)
        if (positions.ItemID(i) == itemId)
            return i;
    return 0;
}

bool JumpToItem(qint32 itemId, QWidget* finder)
{
    const int position = ItemPosition(itemId);
    MainWindowLink& link = MainWindowLink::Current();
    QWidget* main = link.MainWindow();
    if (position == 0 || !main)
        return false;
    if (finder)
        finder->hide();
    for (const QString& key : link.PageKeys()) {
        // A key is read as one leading character and two six-digit numbers: "P000051000100" gives
        // 51 and 100, both inclusive, so position 75 is on that page.
        const int first = key.mid(1, 6).toInt();
        const int last = key.right(6).toInt();
        if (position < first || position > last)
            continue;
        main->setEnabled(false);
        try {
            link.ChangePage(key, false);
            link.ChooseItem(itemId, false);
        } catch (const std::exception&) {
            main->setEnabled(true);
            throw;
        }
        main->setEnabled(true);
        return true;
    }
    return false;
}

}  // namespace modFindItem
