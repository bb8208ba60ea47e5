/*
 * Fills the documents tab on top of MediaFilesTab and adds a type box of its own to the base's
 * description and path. The type follows the same path as the base's fields: ShowMore writes it
 * into the box while the tab is filling, and typing sends it to the chosen document, where it
 * waits for Apply. Browse sets the path box and leaves the rest to the base's handler. Add stores
 * a new document straight away and selects it in the reloaded list.
 */
#include "media/MediaDocumentsTab.h"

#include "data/CDocuments.h"
#include "data/CItem.h"
#include "media/MediaControls.h"
#include "media/PictureFit.h"
#include "media/frmAddDoc.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypingLimit.h"
#include "session/modGeneral.h"
#include "tools/LibraryWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using LibraryWindow::Place;
using namespace MediaControls;

MediaDocumentsTab::MediaDocumentsTab(QTabWidget* tabs, QWidget* owner)
    : MediaFilesTab(owner, {"Doc", "Documents", "document", QLatin1Char('D'), true})
{
    BuildList(tabs, QStringLiteral("Documents"), QStyle::SP_FileIcon);
    // At 660 high the description ends at 780, which makes room for the type row at 840 to 1155
    // above the path row at 1260.
    BuildDescription(660);
    QLabel* lblDocType = Label(m_frame, QStringLiteral("lblDocType"), QStringLiteral("Type:"));
    Place(lblDocType, 120, 840, 1140, 285);
    txtDocType = new QLineEdit(m_frame);
    txtDocType->setObjectName(QStringLiteral("txtDocType"));
    platform::ui::LimitTyping(txtDocType, 125);
    Place(txtDocType, 1320, 840, 4000, 315);
    // Joining m_details lets the base enable and disable the type row together with the
    // description and path.
    m_details.insert(m_details.end(), {lblDocType, txtDocType});
    BuildPath(1260);
    // Comes after BuildPath, since it connects the path box and the Apply button made there.
    Connect();
    connect(txtDocType, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text written by ShowMore or ClearMore arrives with m_filling set and must not count as
        // the user's edit. Without a chosen document there is nothing to write to.
        if (m_filling || !m_current)
            return;
        Trap("txtDocType_Change", [&] { m_current->SetDocumentType(text); });
        m_apply->setEnabled(true);
    });
}

void MediaDocumentsTab::AddRows(qint32 itemId)
{
    CDocuments documents;
    documents.Load(itemId);
    for (const auto& document : documents.NewEnum()) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setData(0, kKeyRole, KeyOf(document->ID()));
        row->setText(0, document->Title());
        row->setText(1, document->Description());
        row->setText(2, document->DocumentType());
        // Launch opens the path found in this column.
        row->setText(3, document->Path());
    }
}

void MediaDocumentsTab::ShowMore(const CDocument& document) { txtDocType->setText(document.DocumentType()); }

void MediaDocumentsTab::ClearMore() { txtDocType->clear(); }

void MediaDocumentsTab::Browse()
{
    Trap("cmdBrowseDoc_Click", [&] {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Document");
        choice.initialPath = QStringLiteral("*.*");
        choice.filter = PictureFit::ChooserFilter(QStringLiteral("Document Files"), QStringLiteral("*"));
        choice.kind = platform::ui::FileKind::Documents;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        // A cancelled choice changes nothing: the stored path stays.
        if (chosen.isEmpty())
            return;
        if (!PathFits(chosen))
            return;
        // The base's textChanged handler passes this path on to the chosen document.
        m_path->setText(chosen);
        m_apply->setEnabled(true);
    });
}

void MediaDocumentsTab::Add()
{
    Trap("AddDocument", [&] {
        if (!m_item)
            return;
        frmAddDoc dialog(m_item->ID(), m_owner);
        dialog.SetName(modGeneral::EscapeApostrophes(m_item->Title()));
        dialog.SetCaption(QStringLiteral("Add Document"));
        platform::ui::RunModal(dialog);
        if (!dialog.ChangesMade())
            return;
        // Blank text, spaces included, is stored as "(none)"; other text is kept exactly as typed.
        const auto orNone = [](const QString& text) {
            return text.trimmed().isEmpty() ? QStringLiteral("(none)") : text;
        };
        CDocument document;
        document.BeginEdit();
        document.SetPennetID(m_item->ID());
        document.SetTitle(dialog.Name());
        document.SetDocumentType(orNone(dialog.Type()));
        document.SetDescription(orNone(dialog.Description()));
        document.SetPath(dialog.Path());
        document.ApplyEdit();
        // Reselect reads the list anew, so it must follow ApplyEdit; the new document then becomes
        // the chosen one.
        Reselect(KeyOf(document.ID()));
    });
}
