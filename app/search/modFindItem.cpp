#include "search/modFindItem.h"

#include "collections/uscHTMLScroller.h"
#include "data/CItemDesc.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/modItemList.h"

#include <QCoreApplication>
#include <QWidget>

namespace modFindItem {

int ItemPosition(qint32 itemId)
{
    const auto& positions = modGeneral::ItemPositions();
    for (int i = 1; i < positions.size(); ++i)
        if (positions[i] && positions[i]->ItemID() == itemId)
            return i;
    return 0;
}

bool JumpToItem(qint32 itemId, QWidget* finder)
{
    const int position = ItemPosition(itemId);
    frmMain* main = frmMain::Instance();
    if (position == 0 || !main)
        return false;
    if (finder)
        finder->hide();
    QCoreApplication::processEvents();
    for (const QString& key : main->PageKeys()) {
        const int first = key.mid(1, 6).toInt();
        const int last = key.right(6).toInt();
        if (position < first || position > last)
            continue;
        main->setEnabled(false);
        try {
            modGeneral::ChangePage(key, false);
            QCoreApplication::processEvents();
            main->ChooseItem(itemId, false);
            QCoreApplication::processEvents();
        } catch (...) {
            main->setEnabled(true);
            throw;
        }
        main->setEnabled(true);
        return true;
    }
    return false;
}

}  // namespace modFindItem
