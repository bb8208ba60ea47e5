#include "media/MediaDocumentsTab.h"

#include "data/CDocument.h"
#include "data/CDocuments.h"
#include "data/CItem.h"
#include "media/MediaControls.h"
#include "media/PictureFit.h"
#include "media/frmAddDoc.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypingLimit.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "tools/LibraryWindow.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using LibraryWindow::Place;
using namespace MediaControls;

MediaDocumentsTab::MediaDocumentsTab(QTabWidget* tabs, QWidget* owner) : QObject(owner), m_owner(owner)
{
    Build(tabs);
    Connect();
}

MediaDocumentsTab::~MediaDocumentsTab() = default;

void MediaDocumentsTab::Reset()
{
    EnableDetails(false);
    cmdDocRemove->setEnabled(false);
    cmdDocLaunch->setEnabled(false);
}

void MediaDocumentsTab::Fill(std::shared_ptr<CItem> item)
{
    m_item = std::move(item);
    Populate(true);
}

void MediaDocumentsTab::EnableDetails(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblDocDescription, lblDocPath, lblDocType, txtDocDesc, txtDocPath,
                                                      txtDocType, cmdBrowseDoc})
        w->setEnabled(on);
}

void MediaDocumentsTab::Build(QTabWidget* tabs)
{
    QWidget* documents = Page(tabs, QStringLiteral("Documents"), QStyle::SP_FileIcon);
    lstDocuments =
        List(documents, "lstDocuments",
             {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Path")});
    Place(lstDocuments, 120, 120, kWindowWidth - 600, 2700);
    cmdDocNew = Button(documents, "cmdDocNew", QStringLiteral("Add"));
    Place(cmdDocNew, 120, 2940, 1200, 375);
    cmdDocRemove = Button(documents, "cmdDocRemove", QStringLiteral("Remove"));
    Place(cmdDocRemove, 1440, 2940, 1200, 375);
    cmdDocLaunch = Button(documents, "cmdDocLaunch", QStringLiteral("Launch"));
    Place(cmdDocLaunch, 2760, 2940, 1200, 375);
    fraDocuments = Frame(documents, "fraDocuments");
    Place(fraDocuments, 120, 3420, kWindowWidth - 600, 2000);
    lblDocDescription = Label(fraDocuments, "lblDocDescription", QStringLiteral("Description:"));
    Place(lblDocDescription, 120, 120, 1140, 285);
    txtDocDesc = TextBox(fraDocuments, "txtDocDesc", 255);
    Place(txtDocDesc, 1320, 120, 8760, 660);
    lblDocType = Label(fraDocuments, "lblDocType", QStringLiteral("Type:"));
    Place(lblDocType, 120, 840, 1140, 285);
    txtDocType = new QLineEdit(fraDocuments);
    txtDocType->setObjectName(QStringLiteral("txtDocType"));
    platform::ui::LimitTyping(txtDocType, 125);
    Place(txtDocType, 1320, 840, 4000, 315);
    lblDocPath = Label(fraDocuments, "lblDocPath", QStringLiteral("Path:"));
    Place(lblDocPath, 120, 1260, 1140, 285);
    txtDocPath = PathBox(fraDocuments, "txtDocPath");
    Place(txtDocPath, 1320, 1260, 8160, 315);
    cmdBrowseDoc = Button(fraDocuments, "cmdBrowseDoc", QStringLiteral("..."));
    Place(cmdBrowseDoc, 9540, 1260, 540, 315);
    cmdDocApply = Button(fraDocuments, "cmdDocApply", QStringLiteral("Apply"));
    cmdDocApply->setEnabled(false);
    Place(cmdDocApply, 8880, 1620, 1200, 315);
}

void MediaDocumentsTab::Connect()
{
    platform::ui::OnClick(lstDocuments, this, [this](QTreeWidgetItem* row) {
        if (!m_listFilling && row)
            Trap("lstDocuments_ItemClick", [&] { Choose(row); });
    });
    connect(cmdDocNew, &QPushButton::clicked, this, &MediaDocumentsTab::Add);
    connect(cmdDocRemove, &QPushButton::clicked, this, &MediaDocumentsTab::Remove);
    connect(cmdDocApply, &QPushButton::clicked, this, &MediaDocumentsTab::Apply);
    connect(cmdBrowseDoc, &QPushButton::clicked, this, &MediaDocumentsTab::Browse);
    connect(cmdDocLaunch, &QPushButton::clicked, this, &MediaDocumentsTab::Launch);
    connect(txtDocDesc, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_current)
            return;
        Trap("txtDocDesc_Change", [&] { m_current->SetDescription(txtDocDesc->toPlainText()); });
        cmdDocApply->setEnabled(true);
    });
    connect(txtDocType, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_current)
            return;
        Trap("txtDocType_Change", [&] { m_current->SetDocumentType(text); });
        cmdDocApply->setEnabled(true);
    });
    connect(txtDocPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_current)
            return;
        Trap("txtDocPath_Change", [&] { m_current->SetPath(text); });
        cmdDocApply->setEnabled(true);
    });
}

void MediaDocumentsTab::Populate(bool chooseFirst)
{
    m_listFilling = true;
    lstDocuments->clear();
    m_listFilling = false;
    Trap("PopulateDocuments", [&] {
        CDocuments documents;
        documents.Load(m_item ? m_item->ID() : 0);
        m_listFilling = true;
        for (const auto& document : documents.NewEnum()) {
            auto* row = new QTreeWidgetItem(lstDocuments);
            row->setData(0, kKeyRole, QStringLiteral("D%1").arg(document->ID()));
            row->setText(0, document->Title());
            row->setText(1, document->Description());
            row->setText(2, document->DocumentType());
            row->setText(3, document->Path());
        }
        m_listFilling = false;
    });
    m_listFilling = false;
    const bool any = lstDocuments->topLevelItemCount() > 0;
    if (chooseFirst && any) {
        QTreeWidgetItem* first = lstDocuments->topLevelItem(0);
        SelectRow(lstDocuments, Key(first), m_listFilling);
        Trap("lstDocuments_ItemClick", [&] { Choose(first); });
    }
    cmdDocRemove->setEnabled(any);
    cmdDocLaunch->setEnabled(any);
    EnableDetails(any);
    if (!any) {
        m_current.reset();
        m_filling = true;
        txtDocDesc->clear();
        txtDocType->clear();
        txtDocPath->clear();
        m_filling = false;
        cmdDocApply->setEnabled(false);
    }
}

void MediaDocumentsTab::Choose(QTreeWidgetItem* row)
{
    auto document = std::make_unique<CDocument>();
    document->Load(IdOf(row));
    m_current = std::move(document);
    m_filling = true;
    txtDocDesc->setPlainText(m_current->Description());
    txtDocType->setText(m_current->DocumentType());
    txtDocPath->setText(m_current->Path());
    m_current->BeginEdit();
    m_filling = false;
}

void MediaDocumentsTab::Apply()
{
    Trap("cmdDocApply_Click", [&] {
        if (!m_current)
            return;
        m_current->ApplyEdit();
        m_current->BeginEdit();
        const QString key = QStringLiteral("D%1").arg(m_current->ID());
        Populate(false);
        SelectRow(lstDocuments, key, m_listFilling);
        if (QTreeWidgetItem* row = lstDocuments->currentItem())
            Choose(row);
        cmdDocApply->setEnabled(false);
    });
}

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
        txtDocPath->setText(chosen);
        cmdDocApply->setEnabled(true);
    });
}

void MediaDocumentsTab::Remove()
{
    Trap("cmdDocRemove_Click", [&] {
        if (!lstDocuments->currentItem() || !m_current)
            return;
        if (modGeneral::AnswerOf(Ask(QStringLiteral("Confirmation"),
                                     QStringLiteral("Are you sure you wish to remove this document?"), true)) !=
            modGeneral::Answer::Yes)
            return;
        m_current->Delete();
        m_current->ApplyEdit();
        m_current.reset();
        Populate(true);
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
        Populate(false);
        SelectRow(lstDocuments, QStringLiteral("D%1").arg(document.ID()), m_listFilling);
        if (QTreeWidgetItem* row = lstDocuments->currentItem())
            Choose(row);
    });
}

void MediaDocumentsTab::Launch() { MediaControls::Launch(lstDocuments, true); }
