#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace RailkeepLister {
// NOLINTNEXTLINE(clang-diagnostic-reserved-identifier): the list editor interface's own name
class _CList;
}  // namespace RailkeepLister

// The editors of the open collection's four look-up tables: each shows the
// list editor on the table's rows, then has the item form rebuild that
// field's drop-down list. Each returns the editor's RetrieveID after its
// window closed (the ID of the row added last, 0 after a removal, 99999 when
// closed with no entry selected), or 0 when a failure came before that.
namespace modTypes {

qint32 SetupCategories();
qint32 SetupMedium();
qint32 SetupSubCategories();
qint32 SetupLocations();

// How the editors make their list editor: the library's CList unless
// replaced (tests record the calls); nullptr restores the library's.
using ListEditorFactory = std::function<std::unique_ptr<RailkeepLister::_CList>()>;
void SetListEditorFactory(ListEditorFactory factory);

}  // namespace modTypes
