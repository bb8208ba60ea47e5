/*
 * Lists the captions of a chosen collection and renames them one by one. The first show fills the
 * collection box, and setting its index fires cmbCollections_Click, which reads the captions into
 * the list. Rename, reached from the button or a double click, asks for the new text, checks that
 * it is not taken in the collection m_chosen, stores it and then updates the row. m_chosen links
 * the two steps: it is set with each choice and tells Rename where to look and whether the open
 * collection is concerned.
 */
#include "collections/frmCaptions.h"

#include "collections/modCaptionSource.h"
#include "common/uscTitleBar.h"
#include "data/CaptionQueries.h"
#include "data/CollectionQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"
#include "tools/CVZInputBox.h"
#include "tools/TextList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using platform::ToPixels;

namespace {

using platform::ui::Place;

// In twips, like the places below; ToPixels turns them into pixels.
constexpr int kWidth = 8100;
constexpr int kHeight = 6300;

}  // namespace

frmCaptions::frmCaptions(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmCaptions"));
    modGeneral::RegisterLoadedWindow(this);
    setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);
    setWindowTitle(QStringLiteral("Captions"));

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    Frame1 = new QGroupBox(QStringLiteral("Application Captions"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 120, 700, kWidth - 240, 4900);
    auto* collectionLabel = new QLabel(QStringLiteral("Collection:"), Frame1);
    Place(collectionLabel, 120, 330, 1100, 300);
    cmbCollections = new QComboBox(Frame1);
    cmbCollections->setObjectName(QStringLiteral("cmbCollections"));
    // The collection box takes no typing: only the arrow keys move its choice.
    platform::ui::TakesNoTyping(cmbCollections);
    Place(cmbCollections, 1300, 300, 4500, 330);
    auto* captionsLabel = new QLabel(QStringLiteral("Captions:"), Frame1);
    Place(captionsLabel, 120, 780, 1100, 300);
    lstCaptions = new QTreeWidget(Frame1);
    lstCaptions->setObjectName(QStringLiteral("lstCaptions"));
    modCaptionSource::PrepareCaptionList(lstCaptions);
    Place(lstCaptions, 120, 1080, kWidth - 480, 3650);

    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    Place(cmdEdit, kWidth - 120 - 2 * 1095 - 100, 5750, 1095, 375);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Place(cmdClose, kWidth - 120 - 1095, 5750, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &QDialog::reject);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEdit, &QPushButton::clicked, this, &frmCaptions::Rename);
    connect(lstCaptions, &QTreeWidget::itemDoubleClicked, this, &frmCaptions::Rename);
    // The list has no other filling: the captions are read when the box's index changes, so
    // PopulateCollections has to cause such a change.
    connect(cmbCollections, &QComboBox::currentIndexChanged, this, &frmCaptions::cmbCollections_Click);
}

frmCaptions::~frmCaptions() = default;

bool frmCaptions::ShowCaptions()
{
    // The dialog is local to this call, so its result is read after the modal run and before it is
    // destroyed.
    frmCaptions dialog;
    platform::ui::RunModal(dialog);
    return dialog.CaptionChanged();
}

void frmCaptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets this event again; filling the box a second time would
    // lose the choice made in it.
    if (m_opened)
        return;
    m_opened = true;
    uscTitleBar1->SetCaption(QStringLiteral("Captions"));
    modGeneral::ApplyFormScheme(this);
    PopulateCollections();
}

void frmCaptions::PopulateCollections()
{
    try {
        auto rs = CollectionQueries::AllByName(*modDatabase::SharedConnection());
        m_collections = std::make_unique<TextList>();
        int position = 0;
        // Adding the first entry to an empty box makes it the current one. Unblocked, that would
        // run cmbCollections_Click before m_collections holds the name.
        const bool blocked = cmbCollections->blockSignals(true);
        cmbCollections->clear();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = modGeneral::NullToEmpty(rs.Field(QStringLiteral("CollectionName"))).toString();
            const qint64 id = rs.Field(QStringLiteral("ID")).toLongLong();
            cmbCollections->addItem(name);
            m_collections->AddItem(QString::number(id), name);
            if (id == Session::Current().CurrentCollectionID)
                position = cmbCollections->count() - 1;
        }
        // With the index at -1, setting it to `position` below is a change even when that is 0, so
        // the signal is sent and the captions are read. Left at 0, a first collection would show
        // an empty list.
        cmbCollections->setCurrentIndex(-1);
        cmbCollections->blockSignals(blocked);
        if (m_collections->Count() > 0)
            cmbCollections->setCurrentIndex(position);
    } catch (const platform::ComError& e) {
        // The error may have come while the signals were blocked; left so, the box would no longer
        // fill the list.
        cmbCollections->blockSignals(false);
        modErrorHandling::ReportError(QStringLiteral("frmCaptions"), QStringLiteral("PopulateCollections"),
                                      e.Description());
    }
}

void frmCaptions::cmbCollections_Click()
{
    try {
        // The collection is found by the name shown, whose key in m_collections is the ID as text:
        // "12" gives 12. A key that is no number gives 0, as does a box not yet filled.
        m_chosen = m_collections ? m_collections->GetKey(cmbCollections->currentText()).toInt() : 0;
        modCaptionSource::FillCaptionList(
            lstCaptions, modCaptionSource::ReadCaptions(m_chosen, Session::Current().CurrentCollectionType));
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCaptions"), QStringLiteral("cmbCollections_Click"),
                                      e.Description());
    }
}

void frmCaptions::Rename()
{
    try {
        QTreeWidgetItem* row = lstCaptions->currentItem();
        if (!row)
            return;
        const QString colour = modGeneral::FormColour();
        // Column 3 holds the caption, the one text of the row that a rename changes.
        const QString caption = row->text(3);
        const QString answer = CVZInputBox::Instance().VZInputBox(
            QStringLiteral("New Caption"), QStringLiteral("Please enter a new caption (max 50 characters)"), caption,
            colour, false, 50);
        const QString trimmed = answer.trimmed();
        // Cancelling and entering nothing but spaces both leave the caption as it was.
        if (answer == CVZInputBox::kCancelled || trimmed.isEmpty())
            return;
        const qint32 rowId = modCaptionSource::RowKeyID(row->data(0, Qt::UserRole).toString());
        auto& db = *modDatabase::SharedConnection();
        // An unchanged caption skips the count, which would find the row itself and refuse it.
        // Both sides are trimmed, so "Artist " against "Artist" counts as unchanged.
        if (trimmed != caption.trimmed()) {
            // A field of the collection with that caption in any letter case:
            // the row itself too, when only the case of its caption changes.
            const QVariant taken = CaptionQueries::CaptionTakenCount(db, m_chosen, trimmed);
            if (taken.toInt() > 0) {
                CVZGenericBox::Instance().GenericBox(
                    QStringLiteral("Warning"), QStringLiteral("Caption name already exists. Caption not updated."),
                    colour, false, false, true, false);
                return;
            }
        }
        CaptionQueries::Rename(db, rowId, trimmed);
        // Set after the query, so that an error thrown by it leaves the old caption in the list.
        row->setText(3, trimmed);
        // A rename in some other collection does not touch what the caller has on screen, so it is
        // not reported as a change.
        if (m_chosen == Session::Current().CurrentCollectionID)
            m_captionChanged = true;
    } catch (const platform::ComError& e) {
        // A rename that fails changes nothing further and says nothing to the collector.
        platform::PassedOver("frmCaptions::Rename", e);
    }
}
